#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/engine/Ref.h"

#include <span>

// Gains of the two output channels.
struct StereoGain {
    float left = 1;
    float right = 1;

    bool Silent() const { return left == 0 && right == 0; }
};

// A value that moves in a straight line across one mixed chunk, from what the last chunk ended
// on to what is asked now: gains and pitches set every physics step would jump audibly otherwise.
template <class T> struct Ramp {
    T from;
    T to;
};

// One sound being played from a clip: where it is, and how loud relative to its source.
class AudioVoice {
public:
    AudioVoice(Ref<AudioClip> clip, float volumeScale) : clip_(clip), volumeScale_(volumeScale) {}

    // Moves on by the given seconds of real time, the pitch going from one value to the other
    // over them; false once a clip that does not loop has run out (or the clip is gone).
    bool Advance(double seconds, Ramp<float> pitch, bool loop);
    bool Advance(double seconds, float pitch, bool loop) { return Advance(seconds, {pitch, pitch}, loop); }
    // Adds this voice's next frames, from where it stands now, into interleaved stereo.
    void MixInto(std::span<float> stereo, int outputFrequency, Ramp<float> pitch, bool loop, Ramp<StereoGain> gain) const;

    double Position() const { return position_; }
    void SetPosition(double seconds) { position_ = seconds < 0 ? 0 : seconds; }
    const AudioClip* Clip() const { return clip_.Get(); }

private:
    Ref<AudioClip> clip_;
    float volumeScale_ = 1;
    double position_ = 0; // seconds into the clip
};
