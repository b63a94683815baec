/*
 * Plays one main clip and any number of one-shots as voices, from joining the audio system on
 * enable until leaving it on disable. In a mixed frame the system calls GainFor and MixInto first,
 * which add the voices' sound without moving them, and then Advance, which moves them on by the
 * same time. Both work from the same pitch ramp, so its end is stored by Advance, while MixInto
 * stores the end of the gain ramp.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(AudioSource, FIELD(clip), FIELD(loop), FIELD(volume), FIELD(pitch), FIELD(minDistance),
                   FIELD(maxDistance), FIELD(spatialBlend), FIELD(mute), FIELD(playOnAwake), FIELD(ignoreListenerPause))

namespace {

AudioSystem& System() { return Engine::Current().Module<AudioSystem>(); }

// Volume by distance: full up to minDistance, then minDistance / distance, held from maxDistance on.
float DistanceGain(float distance, float minDistance, float maxDistance)
{
    // With a range of 1 to 500, distance 4 gives 1 / 4 = 0.25 and anything past 500 gives 0.002.
    // The 0.01 floor avoids dividing by zero, and the max on the far end keeps clamp's bounds in
    // order when maxDistance is below minDistance.
    float nearest = std::max(minDistance, 0.01f);
    float clamped = std::clamp(distance, nearest, std::max(maxDistance, nearest));
    return nearest / clamped;
}

} // namespace

void AudioSource::Play()
{
    paused_ = false;
    // Otherwise the clip would begin by sliding from the gain and pitch the last sound ended on.
    ForgetRamps();
    if (!clip) {
        main_.reset();
        return;
    }
    main_.emplace(clip, 1.0f);
}

void AudioSource::Pause()
{
    if (main_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop()
{
    main_.reset();
    paused_ = false;
    oneShots_.clear();
    ForgetRamps();
}

void AudioSource::ForgetRamps()
{
    lastGain_.reset();
    lastPitch_.reset();
}

// A zero, negative or non-finite pitch becomes 0, which holds the voices where they are; nothing
// plays backwards.
float AudioSource::Pitch() const { return std::isfinite(pitch) && pitch > 0 ? pitch : 0.0f; }

bool AudioSource::Finite() const { return std::isfinite(volume) && std::isfinite(pitch); }

void AudioSource::TakeClipChange()
{
    // Only a voice already playing follows the field; setting clip on a stopped source starts
    // nothing.
    if (!main_ || main_->Clip() == clip.Get()) return;
    const AudioClip* now = clip.Get();
    if (!now || now->Length() <= 0) {
        main_.reset();
        return;
    }
    // The new clip goes on from the same time into it, so a loop swapped while playing keeps time.
    const double at = main_->Position();
    main_.emplace(clip, 1.0f);
    // From 5 s, a 3 s loop goes on at 2 s. Without loop the voice stays at 5 s, past the end, and
    // the next Advance that moves it drops it.
    main_->SetPosition(loop ? std::fmod(at, static_cast<double>(now->Length())) : at);
}

void AudioSource::PlayOneShot(AudioClip* shot, float volumeScale)
{
    if (shot) oneShots_.emplace_back(Ref<AudioClip>(shot), volumeScale);
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClip& clip, Vector3 position, float volume)
{
    SceneObject& object = SceneObject::Create("One shot audio");
    object.transform().SetPosition(position);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = &clip;
    source.volume = volume;
    source.spatialBlend = 1;
    source.playOnAwake = false;
    source.Play();
    // The delay is fixed here from the length at pitch 1, so a pitch the caller sets later does
    // not change it.
    Destroy(&object, clip.Length());
    return &source;
}

float AudioSource::Time() const { return main_ ? static_cast<float>(main_->Position()) : 0.0f; }

void AudioSource::SetTime(float seconds)
{
    if (main_) main_->SetPosition(seconds);
}

void AudioSource::OnEnable()
{
    System().AddSource(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable()
{
    // Position and one-shots are dropped, so enabling again starts the clip over or, without
    // playOnAwake, plays nothing.
    Stop();
    System().RemoveSource(*this);
}

void AudioSource::Advance(double seconds, bool listenerPaused)
{
    if (listenerPaused && !ignoreListenerPause) return;
    TakeClipChange();
    // Read before lastPitch_ is overwritten: this is the ramp MixInto has just used, so the
    // position moves by what was heard.
    const Ramp<float> pitchRamp = PitchRamp();
    lastPitch_ = Pitch();
    // Pausing the source holds the main voice only; the one-shots below run on.
    if (main_ && !paused_ && !main_->Advance(seconds, pitchRamp, loop)) main_.reset();
    std::erase_if(oneShots_, [&](AudioVoice& shot) { return !shot.Advance(seconds, pitchRamp, false); });
}

bool AudioSource::Audible(bool listenerPaused) const
{
    if (mute || (listenerPaused && !ignoreListenerPause)) return false;
    return IsPlaying() || !oneShots_.empty();
}

StereoGain AudioSource::GainFor(const AudioListener* listener, float globalVolume) const
{
    if (!std::isfinite(volume)) return {0, 0};
    float gain = std::clamp(volume, 0.0f, 1.0f) * globalVolume;
    float blend = Math::Clamp01(spatialBlend);
    if (!listener || blend == 0) return {gain, gain};
    Vector3 offset = transform().Position() - listener->transform().Position();
    float distance = offset.Magnitude();
    // The blend weakens the distance effect: a distance gain of 0.25 at blend 0.5 multiplies the
    // gain by 0.625.
    gain *= Math::Lerp(1.0f, DistanceGain(distance, minDistance, maxDistance), blend);
    // Pan toward the side of the listener the sound is on.
    float side = distance > Math::Epsilon ? Vector3::Dot(offset / distance, listener->transform().Right()) : 0.0f;
    float pan = side * blend;
    // Panning only lowers the far channel: a sound fully to the right has pan 1, so left gets 0
    // and right min(1, 2) = 1, while a centred one keeps both at full.
    return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

void AudioSource::MixInto(std::span<float> stereo, int outputFrequency, StereoGain gain)
{
    // Mixing comes before Advance in a frame, so a new clip has to be taken up here to be heard in
    // this chunk.
    TakeClipChange();
    if (!Finite() || !std::isfinite(gain.left) || !std::isfinite(gain.right)) {
        // Silent at once; once the values are numbers again the sound fades back in from nothing.
        lastGain_ = StereoGain{0, 0};
        return;
    }
    // With no earlier chunk the ramp is flat, and the sound starts at its set gain without a
    // fade-in.
    const Ramp<StereoGain> gainRamp{lastGain_.value_or(gain), gain};
    lastGain_ = gain;
    if (gainRamp.from.Silent() && gainRamp.to.Silent()) return;
    const Ramp<float> pitchRamp = PitchRamp();
    if (main_ && !paused_) main_->MixInto(stereo, outputFrequency, pitchRamp, loop, gainRamp);
    for (const AudioVoice& shot : oneShots_) shot.MixInto(stereo, outputFrequency, pitchRamp, false, gainRamp);
}
