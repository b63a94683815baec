#pragma once

#include "platform/screen/Display.h"
#include "platform/screen/ScreenBackend.h"

#include <SDL.h>

#include <cstdint>
#include <memory>

// An SDL window with an OpenGL 3.3 core context, current on the main thread while it lives.
// It owns SDL's video subsystem and pumps the SDL events each frame.
class SdlWindow final : public ScreenBackend {
public:
    // None when no display or no GL 3.3 context can be had (the reason is logged).
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options);
    SdlWindow() = default;
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    int DrawableWidth() const override { return width_; }
    int DrawableHeight() const override { return height_; }
    float Dpi() const override { return dpi_; }
    bool HasGlContext() const override { return true; }
    void PumpEvents() override;
    void Present(int targetFrameRate) override;
    void RequestSize(int width, int height) override;
    void SetKeepAwake(bool keepAwake) override;
    void SetTextInput(bool on) override;

private:
    bool Create(const WindowOptions& options);
    void RefreshSize();
    void WaitForFrameCap(int targetFrameRate);

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    float dpi_ = 96.0f;
    uint64_t lastPresentTicks_ = 0;
};
