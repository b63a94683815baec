/*
 * Waits for F9 while the test keys are on and writes the screen to the first unused numbered file
 * in the data folder.
 */
#include "menus/TakeScreenshot.h"

#include "career/GameplayData.h"
#include "career/GameplayDataManager.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenCapture.h"
#include "platform/store/StoredSettings.h"

#include <string>
#include <system_error>

REGISTER_COMPONENT(TakeScreenshot, FIELD(screenshotCount))

void TakeScreenshot::OnFrame()
{
    const GameplayData* data = GameplayDataManager::gameplayData.Get();
    if (!data || !data->testModeKeys || !Input::GetKeyDown(Key::F9)) return;
    const std::filesystem::path& folder = StoredSettings::DataFolder();
    if (folder.empty()) {
        Log::Warning("no data folder; the screenshot is not saved");
        return;
    }
    std::error_code error;
    // This overload reports through the error code and does not throw for a folder that cannot be
    // made.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = NextFreePath(folder);
    ScreenCapture::CaptureToFile(path.string());
    Log::Info("screenshot saved to ", path.string());
}

std::filesystem::path TakeScreenshot::NextFreePath(const std::filesystem::path& folder)
{
    std::error_code error;
    // Builds the name anew from the present count at each call. With screenshot0.png and
    // screenshot1.png on disk and a count of 0, the loop stops at 2.
    auto path = [&] { return folder / ("screenshot" + std::to_string(screenshotCount) + ".png"); };
    // Never over an earlier picture.
    while (std::filesystem::exists(path(), error)) ++screenshotCount;
    return path();
}
