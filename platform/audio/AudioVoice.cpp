#include "platform/audio/AudioVoice.h"

#include <cmath>

bool AudioVoice::Advance(double seconds, Ramp<float> pitch, bool loop)
{
    const AudioClip* clip = clip_.Get();
    if (!clip || clip->Length() <= 0) return false;
    // The mix swept the pitch in a line, so the clip moved on by the mean of its two ends.
    position_ += seconds * 0.5 * (static_cast<double>(pitch.from) + pitch.to);
    const double length = clip->Length();
    if (position_ < length) return true;
    if (!loop) return false;
    position_ = std::fmod(position_, length);
    return true;
}

void AudioVoice::MixInto(std::span<float> stereo, int outputFrequency, Ramp<float> pitch, bool loop,
                         Ramp<StereoGain> gain) const
{
    const AudioClip* clip = clip_.Get();
    const size_t count = stereo.size() / 2;
    if (!clip || clip->FrameCount() == 0 || outputFrequency <= 0 || count == 0) return;
    const double frames = static_cast<double>(clip->FrameCount());
    const double rate = static_cast<double>(clip->Frequency()) / outputFrequency;
    const int rightChannel = clip->Channels() > 1 ? 1 : 0;
    double at = position_ * clip->Frequency();
    for (size_t i = 0; i < count; ++i) {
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
        // Midway through each output frame, so the mean over the chunk is the mean of the ends.
        const float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float left = gain.from.left + (gain.to.left - gain.from.left) * along;
        const float right = gain.from.right + (gain.to.right - gain.from.right) * along;
        stereo[i * 2] += sample(0) * left * volumeScale_;
        stereo[i * 2 + 1] += sample(rightChannel) * right * volumeScale_;
        at += (pitch.from + (pitch.to - pitch.from) * along) * rate;
    }
}
