#pragma once

#include "platform/audio/AudioOutput.h"

// No device (tests, CI, servers, machines without sound): sources keep their time and state,
// nothing is mixed.
class SilentAudioOutput : public AudioOutput {
public:
    std::string_view Name() const override { return "silent"; }
    int Frequency() const override { return 48000; }
    bool TakesSamples() const override { return false; }
    void Submit(std::span<const float>) override {}
};
