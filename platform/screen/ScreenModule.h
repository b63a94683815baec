#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/screen/ScreenBackend.h"

#include <cstdint>
#include <memory>

// The screen of the current engine: a backend (headless or a window) and the state the game sets
// on it. Made headless at 1280x720 on first use; Display.h swaps in a window.
class ScreenModule final : public EngineModule {
public:
    static constexpr int DefaultWidth = 1280;
    static constexpr int DefaultHeight = 720;

    ScreenModule();
    explicit ScreenModule(std::unique_ptr<ScreenBackend> backend);

    void SetBackend(std::unique_ptr<ScreenBackend> backend);
    ScreenBackend& Backend() const { return *backend_; }
    // Grows each time the backend is replaced, so renderers notice a new GL context.
    uint64_t BackendGeneration() const { return backendGeneration_; }

    int WindowWidth() const { return backend_->DrawableWidth(); }
    int WindowHeight() const { return backend_->DrawableHeight(); }
    // The size frames are rendered at: the window's, unless a resolution was set.
    int RenderWidth() const;
    int RenderHeight() const;
    void SetResolution(int width, int height);
    void ClearResolution() { resolutionWidth_ = resolutionHeight_ = 0; }

    // Frames per second the loop is held to; 0 or less means as fast as it goes.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    bool KeepAwake() const { return keepAwake_; }
    void SetKeepAwake(bool keepAwake);
    // Text input runs only while something asks for it (an open on-screen keyboard); a new
    // backend takes the current state.
    bool TextInputActive() const { return textInput_; }
    void SetTextInputActive(bool on);

    void BeginFrame() override;
    void EndFrame() override;

private:
    std::unique_ptr<ScreenBackend> backend_;
    uint64_t backendGeneration_ = 1;
    int resolutionWidth_ = 0;
    int resolutionHeight_ = 0;
    int targetFrameRate_ = -1;
    bool keepAwake_ = false;
    bool textInput_ = false;
};
