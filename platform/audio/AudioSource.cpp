#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"

#include <algorithm>

REGISTER_COMPONENT(AudioSource, FIELD(clip), FIELD(loop), FIELD(volume), FIELD(pitch), FIELD(minDistance),
                   FIELD(maxDistance), FIELD(spatialBlend), FIELD(mute), FIELD(playOnAwake), FIELD(ignoreListenerPause))

namespace {

AudioSystem& System() { return Engine::Current().Module<AudioSystem>(); }

// Volume by distance: full up to minDistance, then minDistance / distance, held from maxDistance on.
float DistanceGain(float distance, float minDistance, float maxDistance)
{
    float nearest = std::max(minDistance, 0.01f);
    float clamped = std::clamp(distance, nearest, std::max(maxDistance, nearest));
    return nearest / clamped;
}

} // namespace

void AudioSource::Play()
{
    paused_ = false;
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
    Stop();
    System().RemoveSource(*this);
}

void AudioSource::Advance(double seconds, bool listenerPaused)
{
    if (listenerPaused && !ignoreListenerPause) return;
    if (main_ && !paused_ && !main_->Advance(seconds, Pitch(), loop)) main_.reset();
    std::erase_if(oneShots_, [&](AudioVoice& shot) { return !shot.Advance(seconds, Pitch(), false); });
}

bool AudioSource::Audible(bool listenerPaused) const
{
    if (mute || (listenerPaused && !ignoreListenerPause)) return false;
    return IsPlaying() || !oneShots_.empty();
}

StereoGain AudioSource::GainFor(const AudioListener* listener, float globalVolume) const
{
    float gain = std::clamp(volume, 0.0f, 1.0f) * globalVolume;
    float blend = Math::Clamp01(spatialBlend);
    if (!listener || blend == 0) return {gain, gain};
    Vector3 offset = transform().Position() - listener->transform().Position();
    float distance = offset.Magnitude();
    gain *= Math::Lerp(1.0f, DistanceGain(distance, minDistance, maxDistance), blend);
    // Pan toward the side of the listener the sound is on.
    float side = distance > Math::Epsilon ? Vector3::Dot(offset / distance, listener->transform().Right()) : 0.0f;
    float pan = side * blend;
    return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

void AudioSource::MixInto(std::span<float> stereo, int outputFrequency, StereoGain gain) const
{
    if (main_ && !paused_) main_->MixInto(stereo, outputFrequency, Pitch(), loop, gain);
    for (const AudioVoice& shot : oneShots_) shot.MixInto(stereo, outputFrequency, Pitch(), false, gain);
}
