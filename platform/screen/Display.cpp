/*
 * Chooses the backend of the current engine's ScreenModule, an SDL window or a headless screen.
 * GAME_WINDOW settles at compile time whether the window code is built in.
 */
#include "platform/screen/Display.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/screen/HeadlessScreen.h"
#include "platform/screen/ScreenModule.h"

#if GAME_WINDOW
#include "platform/screen/SdlWindow.h"
#endif

#include <memory>

bool WindowBackendBuilt() { return GAME_WINDOW != 0; }

bool OpenWindow(const WindowOptions& options)
{
#if GAME_WINDOW
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(options);
    // Returning before SetBackend leaves the present screen in place.
    if (!window) return false;
    Engine::Current().Module<ScreenModule>().SetBackend(std::move(window));
    return true;
#else
    (void)options;
    Log::Warning("screen: built without the window backend; running headless");
    return false;
#endif
}

void UseHeadlessScreen(int width, int height)
{
    Engine::Current().Module<ScreenModule>().SetBackend(std::make_unique<HeadlessScreen>(width, height));
}

// Asks for a GL context, so a hidden window counts as well.
bool HasWindow() { return Engine::Current().Module<ScreenModule>().Backend().HasGlContext(); }
