// Pause, photo mode and screenshots. The pause shows the garage: the "Showroom" scene through the
// garage camera under the garage light, with the sky and the driving camera off. Photo mode puts
// the live view back (still paused in single player) with the photo panel over it.
#include "career/MainGameplay.h"

#include "career/FlyPanel.h"
#include "career/GameplayData.h"
#include "career/Level.h"
#include "menus/MusicPlayer.h"
#include "menus/PauseMenu.h"
#include "menus/ServicesConfig.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/http/Http.h"
#include "platform/http/HttpForm.h"
#include "platform/http/HttpRequest.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Screen.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "truck/CameraController.h"
#include "truck/GamepadButtons.h"
#include "truck/TouchSteeringWheel.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr Color GarageAmbient{0.9f, 0.9f, 0.9f, 1};
constexpr Color PauseMenuAmbient{0.443f, 0.357f, 0.31f, 1};
constexpr float ThumbnailShare = 0.25f; // of the screen's width and height
constexpr float BorderShare = 0.27f;
constexpr int UploadWidth = 1024;
constexpr int UploadJpegQuality = 75;
constexpr size_t MaxUploadIdLength = 64;
constexpr const char* ScreenshotKey = "screenshot";

void SetActive(const Ref<SceneObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

void ShowPanel(const Ref<FlyPanel>& panel, bool on)
{
    if (!panel) return;
    if (on) panel->Show(false);
    else panel->Hide(false);
}

void MakeActiveScene(std::string_view name)
{
    if (Scene* scene = Scenes::Find(name)) Scenes::SetActive(*scene);
}

// The garage camera with the ears of the scene, or neither.
void GarageView(const Ref<SceneObject>& garageCam, bool on)
{
    if (!garageCam) return;
    SceneObject& object = *garageCam;
    if (on) {
        object.SetActive(true);
        if (!object.GetComponent<AudioListener>()) object.AddComponent<AudioListener>();
        if (auto* camera = object.GetComponent<Camera>()) camera->SetEnabled(true);
        return;
    }
    // At once, so that the driving camera's listener is the only one from this frame on.
    if (auto* listener = object.GetComponent<AudioListener>()) DestroyNow(listener);
    if (auto* camera = object.GetComponent<Camera>()) camera->SetEnabled(false);
    object.SetActive(false);
}

void DrivingView(const Ref<CameraController>& mainCamera, bool on)
{
    if (!mainCamera) return;
    mainCamera->SetEnabled(on);
    mainCamera->Owner().SetActive(on);
}

// The live view shows while the sky is up; only then is the ambient light the drive's own.
bool LiveViewShows(const Ref<SceneObject>& sky) { return !sky || sky->ActiveSelf(); }

// The pause theme plays only over silence: no song of the player and no opt-out in the data.
bool PauseThemeWanted(const MainGameplay& main)
{
    const bool songPlays = main.musicplayer && main.musicplayer->current_song != -1;
    const bool optedOut = main.gameplayData && main.gameplayData->noPauseMenuMusic;
    return !songPlays && !optedOut;
}

// Widget sizes are layout pixels; the thumbnail is measured on the screen, so the HUD's scale
// (the first laid-out widget from the thumbnail up) is taken out.
float LayoutScaleAbove(const SceneObject& object)
{
    for (const Transform* at = &object.transform(); at; at = at->Parent()) {
        const auto* widget = at->Owner().GetComponent<ui::Widget>();
        if (widget && widget->Layout().pass != 0 && widget->Layout().scale > 0) return widget->Layout().scale;
    }
    return 1;
}

void SizeToScreenShare(ui::Widget& widget, float share, float layoutScale)
{
    widget.SetSize(static_cast<int>(Screen::Width() * share / layoutScale),
                   static_cast<int>(Screen::Height() * share / layoutScale));
}

// The social id goes into a file name and a form field, so only a plain one is sent.
std::string UploadId(const std::string& stored)
{
    if (stored.empty()) return stored;
    const bool plain = stored.size() <= MaxUploadIdLength && stored.find_first_not_of(
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-") == std::string::npos;
    if (plain) return stored;
    Log::Warning("photo upload: the stored social id is not a plain id; the picture goes without one");
    return {};
}

std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, int number)
{
    return folder / ("screenshot" + std::to_string(number) + ".png");
}

} // namespace

void MainGameplay::Pause(bool on)
{
    paused = on;
    const bool singlePlayer = Level::multiplayer == 0;
    RenderSettings& render = RenderSettings::Current();
    if (on) {
        if (singlePlayer) {
            Clock::SetScale(0);
            AudioListener::SetPaused(true);
        }
        // The sky lights the live view; the garage has its own light, so the drive's is kept.
        if (LiveViewShows(sky_transform)) temp_ambient_color = render.ambientColor;
        MakeActiveScene("Showroom");
        SetActive(GarageLight, true);
        // The driving camera goes first, so that one pair of ears is on at any moment.
        DrivingView(main_camera, false);
        GarageView(GarageCam, true);
        SetActive(sky_transform, false);
        render.ambientColor = GarageAmbient;
        SetActive(transition, false);

        ShowPanel(Panel_ControllerMapping, false);
        ShowPanel(Panel_OutOfFuel, false);
        if (gamepadButtons) gamepadButtons->SetActiveBtn(1);
        if (pause_menu) pause_menu->SetPanel(0);
        HideMainPanels(false);
        HidePoints();
        ShowPanel(Panel_Pause, true);

        if (steering_wheel) steering_wheel->visible = false;
        was_yawning = yawning && yawning->Owner().ActiveSelf();
        if (yawning) yawning->Owner().SetActive(false);
        if (pause_theme_song && PauseThemeWanted(*this)) pause_theme_song->Play();
        return;
    }

    // Leaving from photo mode ends it too, or its panel would stay over the drive.
    if (photomode) {
        photomode = false;
        ShowPanel(Panel_PhotoMode, false);
    }
    MakeActiveScene("Gameplay");
    SetActive(GarageLight, false);
    SetActive(sky_transform, true);
    render.ambientColor = temp_ambient_color;
    ui::UiSystem::Current().ClearSelected();

    ShowPanel(Panel_Pause, false);
    HideMainPanels(true);
    SetGUISteering();

    Clock::SetScale(1);
    AudioListener::SetPaused(false);
    if (pause_theme_song && PauseThemeWanted(*this)) pause_theme_song->Pause();

    GarageView(GarageCam, false);
    DrivingView(main_camera, true);
    if (was_yawning && yawning) yawning->Owner().SetActive(true);
}

void MainGameplay::PhotoMode(bool on)
{
    photomode = on;
    RenderSettings& render = RenderSettings::Current();
    if (on) {
        SetActive(GarageLight, false);
        render.ambientColor = temp_ambient_color;
        SetActive(sky_transform, true);
        ShowPanel(Panel_Pause, false);
        ShowPanel(Panel_PhotoMode, true);
        GarageView(GarageCam, false);
        DrivingView(main_camera, true);
        if (screenshot_texture) screenshot_texture->Owner().SetActive(false);
        SetActive(btn_take_screenshot, true);
        MakeActiveScene("Gameplay");
        return;
    }
    DrivingView(main_camera, false);
    GarageView(GarageCam, true);
    // Read before the sky goes: only the live view's light is worth keeping.
    const bool liveView = LiveViewShows(sky_transform);
    SetActive(sky_transform, false);
    SetActive(GarageLight, true);
    if (liveView) temp_ambient_color = render.ambientColor;
    render.ambientColor = PauseMenuAmbient;
    SetActive(transition, false);
    if (pause_menu) pause_menu->SetPanel(0);
    ShowPanel(Panel_PhotoMode, false);
    ShowPanel(Panel_Pause, true);
    MakeActiveScene("Showroom");
}

void MainGameplay::TakeScreenshot()
{
    // Neither the thumbnail nor the panel may be in the picture.
    if (screenshot_texture) screenshot_texture->Owner().SetActive(false);
    if (Panel_PhotoMode && Panel_PhotoMode->main_obj) Panel_PhotoMode->main_obj->SetActive(false);
    StartTask(CaptureScreen());
}

Task MainGameplay::CaptureScreen()
{
    const float scaleFound = Clock::Scale();
    Clock::SetScale(1);
    auto capture = Texture::Create(Screen::Width(), Screen::Height(), TextureFormat::RGB24);
    // Resizing samples the picture's edges; a repeating picture would bleed one edge into the other.
    capture->wrap = TextureWrap::Clamp;
    co_await EndOfFrame{};

    ScreenCapture::ReadPixels(*capture, 0, 0, capture->Width(), capture->Height());
    capture->Apply();
    screenshot = capture;
    // A pause that ended meanwhile has set the clock going itself.
    if (paused) Clock::SetScale(scaleFound);

    // Escape may have closed photo mode while the frame was drawn: then nothing comes back.
    if (!photomode) co_return;
    if (screenshot_texture) {
        const float scale = LayoutScaleAbove(screenshot_texture->Owner());
        screenshot_texture->texture = screenshot;
        SizeToScreenShare(*screenshot_texture, ThumbnailShare, scale);
        if (screenshot_border) SizeToScreenShare(*screenshot_border, BorderShare, scale);
        screenshot_texture->Owner().SetActive(true);
    }
    if (Panel_PhotoMode && Panel_PhotoMode->main_obj) Panel_PhotoMode->main_obj->SetActive(true);
}

void MainGameplay::SaveScreenshotToDisk()
{
    if (!screenshot) {
        Log::Warning("no screenshot taken yet; nothing to save");
        return;
    }
    const std::filesystem::path& folder = StoredSettings::DataFolder();
    if (folder.empty()) {
        Log::Warning("no data folder; the screenshot is not saved");
        return;
    }
    SettingsStore& store = StoredSettings::Current();
    int number = store.GetInt(ScreenshotKey, 0);
    if (number < 0) {
        Log::Warning("the stored screenshot number ", number, " is negative; numbering starts again at 0");
        number = 0;
    }
    // Never over an earlier picture: one left by another install or a lost counter stays.
    std::error_code error;
    while (std::filesystem::exists(ScreenshotPath(folder, number), error)) ++number;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = ScreenshotPath(folder, number);
    const std::vector<uint8_t> png = screenshot->EncodeToPng();
    if (png.empty() || !ImageCodec::WriteFile(path.string(), png)) {
        Log::Warning("the screenshot could not be written to ", path.string());
        return;
    }
    store.SetInt(ScreenshotKey, number + 1);
    Log::Info("screenshot saved to ", path.string());
}

Task MainGameplay::UploadPNG()
{
    const std::shared_ptr<Texture> picture = screenshot;
    if (!picture || picture->Width() <= 0) {
        Log::Warning("no screenshot taken yet; nothing to upload");
        co_return;
    }
    const ServicesConfig* config = ServicesConfig::Get();
    if (!config) co_return;

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    const std::string id = UploadId(Level::GetFBUserID());
    const std::string pictureName = id + "_" + std::to_string(seconds);
    const int height = picture->Height() * UploadWidth / picture->Width();
    const std::shared_ptr<Texture> scaled = ScaleTexture(*picture, UploadWidth, height);

    HttpForm form;
    form.AddField("action", "Upload Image");
    form.AddFile("file", pictureName + ".jpg", "image/jpg", scaled->EncodeToJpeg(UploadJpegQuality));
    form.AddField("id", id);
    const std::shared_ptr<HttpRequest> request = Http::PostForm(config->photo_upload, form);
    co_await request;

    if (request->Succeeded()) Log::Info("Finished Uploading Screenshot");
    else if (!request->error.empty()) Log::Warning("photo upload failed: ", request->error);
    else Log::Warning("photo upload failed: the server answered ", request->status);
}

std::shared_ptr<Texture> MainGameplay::ScaleTexture(const Texture& source, int32_t targetWidth, int32_t targetHeight)
{
    targetWidth = std::max(targetWidth, int32_t{0});
    targetHeight = std::max(targetHeight, int32_t{0});
    auto result = Texture::Create(targetWidth, targetHeight, source.Format(), true);
    if (targetWidth == 0 || targetHeight == 0) return result;
    std::vector<Color32> pixels(static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int row = static_cast<int>(i / static_cast<size_t>(targetWidth));
        const int column = static_cast<int>(i % static_cast<size_t>(targetWidth));
        const float u = static_cast<float>(column) / static_cast<float>(targetWidth);
        const float v = static_cast<float>(row) / static_cast<float>(targetHeight);
        pixels[i] = source.GetPixelBilinear(u, v).ToColor32();
    }
    result->SetPixels32(pixels);
    result->Apply();
    return result;
}
