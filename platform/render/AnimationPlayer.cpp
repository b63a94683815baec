/*
 * Plays clips on an object's transforms, blends from one clip to the next and fires the clips'
 * events. Play and CrossFade choose the clip and pose it at time 0; Advance then moves the time,
 * applies the pose and fires the events passed on the way. The state is the index of the current
 * clip, its time and the data of a running fade. Time runs on unwrapped for a looping clip: poses
 * use the wrapped time, while events need the unwrapped one to count passes.
 */
#include "platform/render/AnimationPlayer.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/AnimationEvents.h"
#include "platform/render/AnimationWorld.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(AnimationPlayer, FIELD(clips), FIELD(defaultClip), FIELD(playAutomatically), FIELD(speed))

void AnimationPlayer::OnEnable() { Engine::Current().Module<AnimationWorld>().Add(*this); }
void AnimationPlayer::OnDisable() { Engine::Current().Module<AnimationWorld>().Remove(*this); }

void AnimationPlayer::OnStart()
{
    // A clip started before this hook is left to play on.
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
    // The range check gives no clip when nothing plays or when clips has shrunk below the index.
    return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? &clips[static_cast<size_t>(current_)] : nullptr;
}

const AnimationClip* AnimationPlayer::FadingFrom() const
{
    return fadeFrom_ >= 0 && fadeFrom_ < static_cast<int>(clips.size()) ? &clips[static_cast<size_t>(fadeFrom_)] : nullptr;
}

Transform* AnimationPlayer::TargetOf(const AnimationTrack& track) const
{
    return track.path.empty() ? &transform() : transform().Find(track.path);
}

bool AnimationPlayer::Play(std::string_view clipName)
{
    const AnimationClip* clip = FindClip(clipName);
    if (!clip) {
        Log::Warning("animation: ", Owner().name, " has no clip '", clipName, "'");
        return false;
    }
    // Must come before Apply, which would otherwise blend with the old fade.
    EndFade();
    current_ = static_cast<int>(clip - clips.data());
    time_ = 0;
    Apply(0);
    // Events at the very start fire as the clip begins.
    FireEvents(-1.0f, 0.0f);
    return true;
}

bool AnimationPlayer::CrossFade(std::string_view clipName, float seconds)
{
    const AnimationClip* clip = FindClip(clipName);
    // Play handles both cases: it warns about an unknown name, and starts at once when there is no
    // fade time. This also keeps fadeLength_ above zero, by which ApplyFade divides.
    if (!clip || seconds <= 0) return Play(clipName);
    // A fade begun during a fade starts from the blended pose, so nothing jumps.
    fadeFrom_ = IsFading() ? -1 : current_;
    // Saved before time_ is reset, so the old clip runs on from where it was.
    fadeFromTime_ = time_;
    fadeLength_ = seconds;
    fadeElapsed_ = 0;
    current_ = static_cast<int>(clip - clips.data());
    time_ = 0;
    fadeStart_.clear();
    // One entry per track of the new clip, even where the target is missing, because ApplyFade
    // looks poses up by track index.
    for (const AnimationTrack& track : clip->tracks) {
        const Transform* target = TargetOf(track);
        fadeStart_.push_back(target ? TrackPose{track.property == AnimatedProperty::LocalScale ? target->LocalScale()
                                                                                             : target->LocalPosition(),
                                                target->LocalRotation()}
                                    : TrackPose{});
    }
    Apply(0);
    // The interval excludes its start, so -1 lets events at time 0 fire.
    FireEvents(-1.0f, 0.0f);
    return true;
}

// The transforms keep the pose they last had.
void AnimationPlayer::Stop()
{
    EndFade();
    current_ = -1;
}

void AnimationPlayer::EndFade()
{
    fadeFrom_ = -1;
    fadeLength_ = 0;
    fadeElapsed_ = 0;
    fadeStart_.clear();
}

void AnimationPlayer::AdvanceFade(float delta)
{
    if (!IsFading()) return;
    fadeElapsed_ += delta;
    // The clip fading out follows speed, the fade itself does not: at speed 2, a delta of 0.1
    // moves the clip by 0.2 and the fade by 0.1.
    fadeFromTime_ += delta * speed;
    if (fadeElapsed_ >= fadeLength_) EndFade();
}

float AnimationPlayer::NormalizedTime() const
{
    const AnimationClip* clip = Current();
    if (!clip || clip->length <= 0) return 0;
    // Passes 1 while a clip loops: 2.5 seconds into a 2-second loop gives 1.25.
    return time_ / clip->length;
}

// Poses the object at once but fires no events for the time skipped.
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
    AdvanceFade(delta);
    const float from = time_;
    time_ += delta * speed;
    // With length 2, a step from 1.9 to 2.2 is cut to 2, and events after 1.9 up to and including
    // 2 still fire.
    if (!playing->loop && time_ >= playing->length) {
        time_ = playing->length;
        // A clip shorter than its fade-in still ends on its own last pose.
        EndFade();
        Apply(time_);
        FireEvents(from, time_);
        // An event may have started another clip; only end the one that ran out.
        if (current_ == playingIndex && time_ >= playing->length) current_ = -1;
        return;
    }
    Apply(playing->loop && playing->length > 0 ? std::fmod(time_, playing->length) : time_);
    FireEvents(from, time_);
}

namespace {

// Wraps a looping clip and holds a finished one on its end, so the clip fading out may run past
// its length.
float ClipTimeOf(const AnimationClip& clip, float time)
{
    if (clip.loop) return clip.length > 0 ? std::fmod(time, clip.length) : time;
    return std::min(time, clip.length);
}

// A track without keys does not count as a match, so it cannot take a property away from the other
// clip.
const AnimationTrack* MatchingTrack(const AnimationClip& clip, const AnimationTrack& track)
{
    for (const AnimationTrack& candidate : clip.tracks)
        if (candidate.path == track.path && candidate.property == track.property && !candidate.keys.empty()) return &candidate;
    return nullptr;
}

}  // namespace

// Needs a current clip and a time already wrapped into it; the callers see to both.
void AnimationPlayer::Apply(float clipTime)
{
    if (IsFading()) {
        ApplyFade(clipTime);
        return;
    }
    for (const AnimationTrack& track : Current()->tracks) {
        Transform* target = TargetOf(track);
        if (!target || track.keys.empty()) continue;
        const Vector3 value = track.Sample(clipTime);
        switch (track.property) {
        case AnimatedProperty::LocalPosition: target->SetLocalPosition(value); break;
        case AnimatedProperty::LocalRotation: target->SetLocalEulerAngles(value); break;
        case AnimatedProperty::LocalScale: target->SetLocalScale(value); break;
        }
    }
}

void AnimationPlayer::ApplyFade(float clipTime)
{
    const AnimationClip& into = *Current();
    const AnimationClip* outOf = FadingFrom();
    const float outOfTime = outOf ? ClipTimeOf(*outOf, fadeFromTime_) : 0.0f;
    // 0.15 seconds into a fade of 0.6 gives 0.25.
    const float weight = std::clamp(fadeElapsed_ / fadeLength_, 0.0f, 1.0f);
    // What only the clip fading out animates, it keeps driving until the fade ends.
    if (outOf) {
        for (const AnimationTrack& track : outOf->tracks) {
            Transform* target = TargetOf(track);
            if (!target || track.keys.empty() || MatchingTrack(into, track)) continue;
            const Vector3 value = track.Sample(outOfTime);
            switch (track.property) {
            case AnimatedProperty::LocalPosition: target->SetLocalPosition(value); break;
            case AnimatedProperty::LocalRotation: target->SetLocalEulerAngles(value); break;
            case AnimatedProperty::LocalScale: target->SetLocalScale(value); break;
            }
        }
    }
    for (size_t index = 0; index < into.tracks.size(); ++index) {
        const AnimationTrack& track = into.tracks[index];
        Transform* target = TargetOf(track);
        if (!target || track.keys.empty()) continue;
        const AnimationTrack* fadingTrack = outOf ? MatchingTrack(*outOf, track) : nullptr;
        // The pose stored by CrossFade is the start for tracks that the old clip does not animate,
        // and for a fade begun during another.
        TrackPose from = index < fadeStart_.size() ? fadeStart_[index] : TrackPose{};
        // Where both clips animate the property, the blend starts from the old clip's moving pose.
        // Both members are filled from one sample; the switch reads the one that fits the
        // property.
        if (fadingTrack) from = {fadingTrack->Sample(outOfTime), Quaternion::FromEuler(fadingTrack->Sample(outOfTime))};
        const Vector3 to = track.Sample(clipTime);
        switch (track.property) {
        case AnimatedProperty::LocalPosition: target->SetLocalPosition(Vector3::Lerp(from.vector, to, weight)); break;
        case AnimatedProperty::LocalRotation:
            target->SetLocalRotation(Quaternion::Slerp(from.rotation, Quaternion::FromEuler(to), weight));
            break;
        case AnimatedProperty::LocalScale: target->SetLocalScale(Vector3::Lerp(from.vector, to, weight)); break;
        }
    }
}

// Events with times in (from, to], repeating for each pass of a looping clip.
void AnimationPlayer::FireEvents(float from, float to)
{
    const int clipIndex = current_;
    const AnimationClip* clip = Current();
    // Standing still or running backwards fires nothing.
    if (!clip || clip->events.empty() || to <= from) return;
    // A clip without length counts as 1 second here, which avoids dividing by zero.
    const float length = clip->length > 0 ? clip->length : 1.0f;
    // With length 2 and a step from 3.5 to 4.5, passes 1 and 2 are checked: an event at 0.25 falls
    // at 2.25 and 4.25, and only the second fires. The lower bound of 0 keeps a start of -1 in
    // pass 0.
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
