#pragma once

#include <span>
#include <string_view>

// Where the mixed sound goes: a sound device, nowhere, or memory.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual std::string_view Name() const = 0;
    virtual int Frequency() const = 0;
    // False for outputs nobody hears, so the mixer can skip the mixing and only keep time.
    virtual bool TakesSamples() const = 0;
    // Interleaved stereo for the frame that has just passed.
    virtual void Submit(std::span<const float> stereo) = 0;
};
