#include "platform/screen/ScreenModule.h"

#include "platform/screen/HeadlessScreen.h"

#include <algorithm>

ScreenModule::ScreenModule() : ScreenModule(std::make_unique<HeadlessScreen>(DefaultWidth, DefaultHeight)) {}

ScreenModule::ScreenModule(std::unique_ptr<ScreenBackend> backend) : backend_(std::move(backend))
{
    // A window starts with text input on; it stays off until something is typed.
    backend_->SetTextInput(textInput_);
}

void ScreenModule::SetBackend(std::unique_ptr<ScreenBackend> backend)
{
    backend_ = std::move(backend);
    backend_->SetKeepAwake(keepAwake_);
    backend_->SetTextInput(textInput_);
    ++backendGeneration_;
}

int ScreenModule::RenderWidth() const { return resolutionWidth_ > 0 ? resolutionWidth_ : WindowWidth(); }

int ScreenModule::RenderHeight() const { return resolutionHeight_ > 0 ? resolutionHeight_ : WindowHeight(); }

void ScreenModule::SetResolution(int width, int height)
{
    resolutionWidth_ = std::max(width, 1);
    resolutionHeight_ = std::max(height, 1);
}

void ScreenModule::SetKeepAwake(bool keepAwake)
{
    keepAwake_ = keepAwake;
    backend_->SetKeepAwake(keepAwake);
}

void ScreenModule::SetTextInputActive(bool on)
{
    textInput_ = on;
    backend_->SetTextInput(on);
}

void ScreenModule::BeginFrame() { backend_->PumpEvents(); }

// Presenting at the end, after the end-of-frame waits, lets a capture read the finished frame.
void ScreenModule::EndFrame() { backend_->Present(targetFrameRate_); }
