#pragma once

#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <memory>
#include <string>

// The sound device through SDL, fed from the frame loop with SDL's queue (no audio callback, so
// no second thread touches game state). A small cushion of queued sound rides out uneven frames.
class SdlAudioOutput : public AudioOutput {
    // Only Open makes one.
    struct Opened {
        explicit Opened() = default;
    };

public:
    // None, with the reason, when SDL has no driver or no device here.
    static std::unique_ptr<SdlAudioOutput> Open(std::string& error);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    std::string_view Name() const override { return name_; }
    int Frequency() const override { return frequency_; }
    bool TakesSamples() const override { return true; }
    void Submit(std::span<const float> stereo) override;

    SdlAudioOutput(Opened, SDL_AudioDeviceID device, int frequency, std::string name);

private:
    SDL_AudioDeviceID device_;
    int frequency_;
    std::string name_;
};
