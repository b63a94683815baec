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

namespace {

// One stretch of a chunk: the clip read from `at` on, each output frame's sample added in at its
// point on the gain and pitch ramps. Inside the clip each frame blends into the next; reaching
// the last frame, a loop blends into its first and a clip that ends into silence.
struct MixRun {
    const float* data;
    size_t channels;
    size_t frameCount;
    bool loop;
    double rate;
    Ramp<float> pitch;
    Ramp<StereoGain> gain;
    float volumeScale;
};

// Known strides (mono, stereo) let the compiler fold them; 0 reads the run's own.
template <size_t KnownStride> void Mix(const MixRun& run, std::span<float> stereo, double at)
{
    const size_t stride = KnownStride ? KnownStride : run.channels;
    const size_t count = stereo.size() / 2;
    const double frames = static_cast<double>(run.frameCount);
    const double lastInside = frames - 1; // from here on the next frame is past the end
    const float scale = run.volumeScale / static_cast<float>(count);
    const float leftFrom = run.gain.from.left * run.volumeScale, rightFrom = run.gain.from.right * run.volumeScale;
    const float leftStep = (run.gain.to.left - run.gain.from.left) * scale;
    const float rightStep = (run.gain.to.right - run.gain.from.right) * scale;
    const double stepFrom = run.pitch.from * run.rate;
    const double stepStep = (static_cast<double>(run.pitch.to) - run.pitch.from) * run.rate / static_cast<double>(count);
    float* out = stereo.data();
    for (size_t i = 0; i < count; ++i) {
        if (at >= frames) {
            if (!run.loop) return;
            at = std::fmod(at, frames);
        }
        const auto first = static_cast<size_t>(at);
        const float blend = static_cast<float>(at - static_cast<double>(first));
        const float* a = run.data + first * stride;
        const float* b = at < lastInside ? a + stride : (run.loop ? run.data : nullptr);
        // Midway through each output frame, so the mean over the chunk is the mean of the ends.
        const float along = static_cast<float>(i) + 0.5f;
        const float left = a[0] + ((b ? b[0] : 0.0f) - a[0]) * blend;
        const float right = stride > 1 ? a[1] + ((b ? b[1] : 0.0f) - a[1]) * blend : left;
        out[i * 2] += left * (leftFrom + leftStep * along);
        out[i * 2 + 1] += right * (rightFrom + rightStep * along);
        at += stepFrom + stepStep * along;
    }
}

} // namespace

void AudioVoice::MixInto(std::span<float> stereo, int outputFrequency, Ramp<float> pitch, bool loop,
                         Ramp<StereoGain> gain) const
{
    const AudioClip* clip = clip_.Get();
    if (!clip || clip->FrameCount() == 0 || outputFrequency <= 0 || stereo.size() < 2) return;
    // Straight from the samples: a rig mixes a handful of loops every frame.
    const MixRun run{clip->Samples().data(), static_cast<size_t>(clip->Channels()), clip->FrameCount(), loop,
                     static_cast<double>(clip->Frequency()) / outputFrequency, pitch, gain, volumeScale_};
    const double at = position_ * clip->Frequency();
    switch (clip->Channels()) {
    case 1: Mix<1>(run, stereo, at); break;
    case 2: Mix<2>(run, stereo, at); break;
    default: Mix<0>(run, stereo, at); break;
    }
}
