#pragma once

#include "platform/audio/AudioOutput.h"

#include <vector>

// Keeps everything mixed, for tests and for tools that render sound to a file.
class MemoryAudioOutput : public AudioOutput {
public:
    explicit MemoryAudioOutput(int frequency = 48000) : frequency_(frequency) {}

    std::string_view Name() const override { return "memory"; }
    int Frequency() const override { return frequency_; }
    bool TakesSamples() const override { return true; }
    void Submit(std::span<const float> stereo) override { samples_.insert(samples_.end(), stereo.begin(), stereo.end()); }

    // Interleaved stereo: left at even indices, right at odd ones.
    const std::vector<float>& Samples() const { return samples_; }
    size_t FrameCount() const { return samples_.size() / 2; }
    void Clear() { samples_.clear(); }

private:
    int frequency_;
    std::vector<float> samples_;
};
