#pragma once

#include "platform/resources/Asset.h"

#include <string>
#include <string_view>
#include <vector>

// A sound in memory: interleaved samples from -1 to 1. Clips from content are resources like any
// other (".wav" beside the resource path), shared through the resource store; game code holds
// them through Ref<AudioClip>.
class AudioClip : public Asset {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    // A WAV file of the content by resource path ("Sounds/horn" is content/resources/Sounds/horn.wav),
    // or a file path. None when there is no such sound: a missing clip plays as silence.
    static AudioClip* Load(std::string_view path);

    const std::string& Name() const { return name; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    size_t FrameCount() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    float Length() const { return frequency_ > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(frequency_) : 0.0f; }
    const std::vector<float>& Samples() const { return samples_; }
    // One channel's sample at a frame; frames outside the clip read 0.
    float Sample(size_t frame, int channel) const;

private:
    int channels_;
    int frequency_;
    std::vector<float> samples_;
};
