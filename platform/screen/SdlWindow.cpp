/*
 * Opens an SDL window with an OpenGL context and runs it as the screen's backend. Open hands out a
 * window only after Create has passed every required step; otherwise the destructor undoes the
 * steps that were done. In each frame PumpEvents comes first and refreshes the cached drawable
 * size, and Present then swaps the buffers and waits out the frame cap.
 */
#include "platform/screen/SdlWindow.h"

#include "platform/engine/Log.h"
#include "platform/screen/SdlEventPump.h"

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options)
{
    auto window = std::make_unique<SdlWindow>();
    if (!window->Create(options)) return nullptr;
    return window;
}

bool SdlWindow::Create(const WindowOptions& options)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning("screen: no display (", SDL_GetError(), "); running headless");
        return false;
    }
    videoStarted_ = true;
    // SDL reads these attributes while it makes the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.antialiasingSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.antialiasingSamples);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        Log::Warning("screen: no window (", SDL_GetError(), "); running headless");
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Warning("screen: no OpenGL 3.3 context (", SDL_GetError(), "); running headless");
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    float diagonalDpi = 0;
    // The default of 96 stays when the display's density can't be read.
    if (SDL_GetDisplayDPI(0, &diagonalDpi, nullptr, nullptr) == 0 && diagonalDpi > 0) dpi_ = diagonalDpi;
    RefreshSize();
    Log::Info("screen: window ", width_, "x", height_, " on ", SDL_GetCurrentVideoDriver());
    return true;
}

// Takes things down in the reverse order of Create. Each check covers a Create that stopped
// partway, so only what was really made is released.
SdlWindow::~SdlWindow()
{
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asks for pixels rather than window units, since the two differ on high-density displays.
void SdlWindow::RefreshSize() { SDL_GL_GetDrawableSize(window_, &width_, &height_); }

void SdlWindow::PumpEvents()
{
    PumpSdlEvents();
    RefreshSize();
}

void SdlWindow::Present(int targetFrameRate)
{
    SDL_GL_SwapWindow(window_);
    WaitForFrameCap(targetFrameRate);
}

// Holds frames at least the cap's time apart, short of the rounding down to whole milliseconds. At
// 50 frames per second and 1,000,000 ticks per second a frame is 20,000 ticks; if 12,500 have
// passed, the 7,500 left become a 7 ms delay. The first present has no earlier time to count from
// and doesn't wait.
void SdlWindow::WaitForFrameCap(int targetFrameRate)
{
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (targetFrameRate > 0 && lastPresentTicks_ != 0) {
        const uint64_t frameTicks = frequency / static_cast<uint64_t>(targetFrameRate);
        const uint64_t due = lastPresentTicks_ + frameTicks;
        if (now < due) {
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
            now = SDL_GetPerformanceCounter();
        }
    }
    // Stored after the wait, so the next frame is timed from the real end of this one and a late
    // frame isn't made up by shorter ones.
    lastPresentTicks_ = now;
}

void SdlWindow::RequestSize(int width, int height)
{
    SDL_SetWindowSize(window_, width, height);
    RefreshSize();
}

void SdlWindow::SetTextInput(bool on)
{
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void SdlWindow::SetKeepAwake(bool keepAwake)
{
    if (keepAwake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}
