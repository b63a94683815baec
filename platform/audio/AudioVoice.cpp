#include "platform/audio/AudioVoice.h"

#include <cmath>

bool AudioVoice::Advance(double seconds, float pitch, bool loop)
{
    const AudioClip* clip = clip_.Get();
    if (!clip || clip->Length() <= 0) return false;
    position_ += seconds * pitch;
    const double length = clip->Length();
    if (position_ < length) return true;
    if (!loop) return false;
    position_ = std::fmod(position_, length);
    return true;
}

void AudioVoice::MixInto(std::span<float> stereo, int outputFrequency, float pitch, bool loop, StereoGain gain) const
{
    const AudioClip* clip = clip_.Get();
    if (!clip || clip->FrameCount() == 0 || outputFrequency <= 0) return;
    const double frames = static_cast<double>(clip->FrameCount());
    const double step = static_cast<double>(pitch) * clip->Frequency() / outputFrequency;
    const int rightChannel = clip->Channels() > 1 ? 1 : 0;
    double at = position_ * clip->Frequency();
    for (size_t i = 0; i + 1 < stereo.size(); i += 2, at += step) {
        if (at >= frames) {
            if (!loop) return;
            at = std::fmod(at, frames);
        }
        // Linear interpolation between neighbouring frames: pitch changes stay smooth.
        const auto first = static_cast<size_t>(at);
        const size_t next = first + 1 < clip->FrameCount() ? first + 1 : (loop ? 0 : first + 1);
        const float blend = static_cast<float>(at - static_cast<double>(first));
        auto sample = [&](int channel) {
            return clip->Sample(first, channel) * (1 - blend) + clip->Sample(next, channel) * blend;
        };
        stereo[i] += sample(0) * gain.left * volumeScale_;
        stereo[i + 1] += sample(rightChannel) * gain.right * volumeScale_;
    }
}
