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

float Screen::ResolutionScale()
{
    const ScreenModule& screen = Current();
    return screen.WindowWidth() > 0 ? static_cast<float>(screen.RenderWidth()) / screen.WindowWidth() : 1.0f;
}

int Screen::TargetFrameRate() { return Current().TargetFrameRate(); }
void Screen::SetTargetFrameRate(int framesPerSecond) { Current().SetTargetFrameRate(framesPerSecond); }
bool Screen::KeepAwake() { return Current().KeepAwake(); }
void Screen::SetKeepAwake(bool keepAwake) { Current().SetKeepAwake(keepAwake); }
bool Screen::TextInputActive() { return Current().TextInputActive(); }
void Screen::SetTextInputActive(bool on) { Current().SetTextInputActive(on); }
