#include "platform/render/AnimationPlayer.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/AnimationEvents.h"
#include "platform/render/AnimationWorld.h"

#include <cmath>

REGISTER_COMPONENT(AnimationPlayer, FIELD(clips), FIELD(defaultClip), FIELD(playAutomatically), FIELD(speed))

void AnimationPlayer::OnEnable() { Engine::Current().Module<AnimationWorld>().Add(*this); }
void AnimationPlayer::OnDisable() { Engine::Current().Module<AnimationWorld>().Remove(*this); }

void AnimationPlayer::OnStart()
{
    if (playAutomatically && !IsPlaying() && !clips.empty()) Play();
}

const AnimationClip* AnimationPlayer::FindClip(std::string_view clipName) const
{
    for (const AnimationClip& clip : clips)
        if (clip.name == clipName) return &clip;
    return nullptr;
}

const AnimationClip* AnimationPlayer::Current() const
{
    return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? &clips[static_cast<size_t>(current_)] : nullptr;
}

bool AnimationPlayer::Play(std::string_view clipName)
{
    const AnimationClip* clip = FindClip(clipName);
    if (!clip) {
        Log::Warning("animation: ", Owner().name, " has no clip '", clipName, "'");
        return false;
    }
    current_ = static_cast<int>(clip - clips.data());
    time_ = 0;
    Apply(0);
    // Events at the very start fire as the clip begins.
    FireEvents(-1.0f, 0.0f);
    return true;
}

void AnimationPlayer::Stop() { current_ = -1; }

float AnimationPlayer::NormalizedTime() const
{
    const AnimationClip* clip = Current();
    if (!clip || clip->length <= 0) return 0;
    return time_ / clip->length;
}

void AnimationPlayer::SetNormalizedTime(float normalizedTime)
{
    const AnimationClip* clip = Current();
    if (!clip) return;
    time_ = normalizedTime * clip->length;
    Apply(clip->loop && clip->length > 0 ? std::fmod(time_, clip->length) : time_);
}

void AnimationPlayer::Advance(float delta)
{
    const int playingIndex = current_;
    const AnimationClip* playing = Current();
    if (!playing) return;
    const float from = time_;
    time_ += delta * speed;
    if (!playing->loop && time_ >= playing->length) {
        time_ = playing->length;
        Apply(time_);
        FireEvents(from, time_);
        // An event may have started another clip; only end the one that ran out.
        if (current_ == playingIndex && time_ >= playing->length) current_ = -1;
        return;
    }
    Apply(playing->loop && playing->length > 0 ? std::fmod(time_, playing->length) : time_);
    FireEvents(from, time_);
}

void AnimationPlayer::Apply(float clipTime)
{
    for (const AnimationTrack& track : Current()->tracks) {
        Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!target || track.keys.empty()) continue;
        const Vector3 value = track.Sample(clipTime);
        switch (track.property) {
        case AnimatedProperty::LocalPosition: target->SetLocalPosition(value); break;
        case AnimatedProperty::LocalRotation: target->SetLocalEulerAngles(value); break;
        case AnimatedProperty::LocalScale: target->SetLocalScale(value); break;
        }
    }
}

// Events with times in (from, to], repeating for each pass of a looping clip.
void AnimationPlayer::FireEvents(float from, float to)
{
    const int clipIndex = current_;
    const AnimationClip* clip = Current();
    if (!clip || clip->events.empty() || to <= from) return;
    const float length = clip->length > 0 ? clip->length : 1.0f;
    const float firstPass = clip->loop ? std::floor(std::max(from, 0.0f) / length) : 0.0f;
    const float lastPass = clip->loop ? std::floor(to / length) : 0.0f;
    for (float pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& event : clip->events) {
            const float at = pass * length + event.time;
            if (at > from && at <= to) {
                if (AnimationEvents::Send(Owner(), event) == 0)
                    Log::Warning("animation: nothing on ", Owner().name, " takes the event '", event.operation, "'");
                if (current_ != clipIndex) return;  // the event changed the clip
            }
        }
    }
}
