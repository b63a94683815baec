/*
 * Builds clips from interleaved samples and reads single samples back; loading by path goes
 * through the current engine's audio system.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

AudioClip::AudioClip(std::string clipName, int channels, int frequency, std::vector<float> samples)
    : channels_(channels > 0 ? channels : 1), frequency_(frequency), samples_(std::move(samples))
{
    name = std::move(clipName);
}

AudioClip* AudioClip::Load(std::string_view path) { return Engine::Current().Module<AudioSystem>().Clips().Load(path); }

float AudioClip::Sample(size_t frame, int channel) const
{
    // In a stereo clip, frame 3 of channel 1 is index 3 * 2 + 1 = 7; channel 2 wraps round to
    // channel 0.
    size_t index = frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel % channels_);
    return index < samples_.size() ? samples_[index] : 0.0f;
}
