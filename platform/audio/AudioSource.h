#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

#include <optional>
#include <span>
#include <vector>

class AudioListener;

// A sound on a scene object. Playback moves on with the frame clock's real time (the pause sets
// the time scale to 0; sounds are held by the listener's pause instead), so a clip that does not
// loop stops playing when its length has passed, headless or not.
class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    // Full volume up to minDistance; beyond it the volume falls as minDistance / distance, down
    // to what it is at maxDistance.
    float minDistance = 1;
    float maxDistance = 500;
    // 0 is a flat 2D sound, 1 is fully placed in the world around the listener.
    float spatialBlend = 0;
    bool mute = false;
    bool playOnAwake = true;
    // Keeps playing through AudioListener's pause (menu sounds).
    bool ignoreListenerPause = false;

    // Plays the clip from its start; without a clip, nothing plays.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // The clip is playing: not paused, not stopped, not run out. One-shots do not count.
    bool IsPlaying() const { return main_.has_value() && !paused_; }
    bool IsPaused() const { return main_.has_value() && paused_; }
    // Plays a clip on top of whatever plays, at volume * volumeScale; Stop ends it too.
    void PlayOneShot(AudioClip* shot, float volumeScale = 1);
    size_t OneShotCount() const { return oneShots_.size(); }
    // A sound of its own in the world: a new object at the position plays the clip once, placed
    // fully in the world, and goes when the clip has ended. The caller may set its range.
    static AudioSource* PlayClipAtPoint(AudioClip& clip, Vector3 position, float volume = 1);
    // Seconds into the clip.
    float Time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // For the audio system: one frame of real time. Mixing ramps the gain and the pitch from
    // what the last mix ended on to what is set now, and a source whose volume or pitch is not a
    // number is mixed as silence (others are still heard); one that is silent at both ends of the
    // chunk (a loop at volume 0) is only moved on. A clip changed while playing takes over at once.
    void Advance(double seconds, bool listenerPaused);
    bool Audible(bool listenerPaused) const;
    StereoGain GainFor(const AudioListener* listener, float globalVolume) const;
    void MixInto(std::span<float> stereo, int outputFrequency, StereoGain gain);

private:
    float Pitch() const;
    Ramp<float> PitchRamp() const { return {lastPitch_.value_or(Pitch()), Pitch()}; }
    bool Finite() const;
    void TakeClipChange();
    void ForgetRamps();

    std::optional<AudioVoice> main_;
    bool paused_ = false;
    std::vector<AudioVoice> oneShots_;
    // Where the last mixed chunk ended, so the next one starts there; none before the first.
    std::optional<StereoGain> lastGain_;
    std::optional<float> lastPitch_;
};
