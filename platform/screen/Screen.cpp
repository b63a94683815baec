/*
 * Forwards the game's static screen calls to the ScreenModule of the current engine. The module is
 * looked up on each call and no state is kept here, so the answers follow whichever engine is
 * current. The two scaling functions compare the module's rendering size with its window size, and
 * fall back to a factor of 1 when a window side is 0.
 */
#include "platform/screen/Screen.h"

#include "platform/engine/Engine.h"
#include "platform/screen/ScreenModule.h"

namespace {
ScreenModule& Current() { return Engine::Current().Module<ScreenModule>(); }
}  // namespace

int Screen::Width() { return Current().RenderWidth(); }
int Screen::Height() { return Current().RenderHeight(); }
int Screen::WindowWidth() { return Current().WindowWidth(); }
int Screen::WindowHeight() { return Current().WindowHeight(); }
float Screen::Dpi() { return Current().Backend().Dpi(); }
void Screen::SetResolution(int width, int height) { Current().SetResolution(width, height); }

// Compares widths only: rendering 960 wide in a window 1920 wide gives 0.5.
float Screen::ResolutionScale()
{
    const ScreenModule& screen = Current();
    return screen.WindowWidth() > 0 ? static_cast<float>(screen.RenderWidth()) / screen.WindowWidth() : 1.0f;
}

// Each axis has its own factor, so a differing aspect ratio still maps edge to edge. With 1280x720
// rendering in a 1920x1440 window, (960, 720) becomes (640, 360).
Vector2 Screen::WindowToRendering(Vector2 windowPixels)
{
    const ScreenModule& screen = Current();
    const float windowWidth = static_cast<float>(screen.WindowWidth());
    const float windowHeight = static_cast<float>(screen.WindowHeight());
    const float sx = windowWidth > 0 ? static_cast<float>(screen.RenderWidth()) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(screen.RenderHeight()) / windowHeight : 1.0f;
    return {windowPixels.x * sx, windowPixels.y * sy};
}

int Screen::TargetFrameRate() { return Current().TargetFrameRate(); }
void Screen::SetTargetFrameRate(int framesPerSecond) { Current().SetTargetFrameRate(framesPerSecond); }
bool Screen::KeepAwake() { return Current().KeepAwake(); }
void Screen::SetKeepAwake(bool keepAwake) { Current().SetKeepAwake(keepAwake); }
bool Screen::TextInputActive() { return Current().TextInputActive(); }
void Screen::SetTextInputActive(bool on) { Current().SetTextInputActive(on); }
