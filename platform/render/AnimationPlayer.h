#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/render/AnimationClip.h"

#include <string>
#include <string_view>
#include <vector>

// Plays named clips of transform keys on its object and its children, on the frame clock (so
// a time scale of 0 holds it), and calls the clip's events as their times pass.
class AnimationPlayer final : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;
    bool playAutomatically = true;
    float speed = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

    // Starts the clip from its beginning; false when there is no clip of that name.
    bool Play(std::string_view clipName);
    bool Play() { return Play(defaultClip.empty() && !clips.empty() ? clips.front().name : defaultClip); }
    // Starts the clip from its beginning and blends the pose into it over the seconds: each
    // property the clip animates goes from the clip playing now (which runs on through the fade)
    // or, where that one has no keys for it, from the pose as it stood. False when there is no
    // clip of that name, changing nothing, as Play does.
    bool CrossFade(std::string_view clipName, float seconds = 0.3f);
    bool IsFading() const { return fadeLength_ > 0; }
    // Ends the clip and any fade into it.
    void Stop();
    bool IsPlaying() const { return Current() != nullptr; }
    bool IsPlaying(std::string_view clipName) const { return Current() && Current()->name == clipName; }
    const AnimationClip* FindClip(std::string_view clipName) const;
    std::string_view CurrentClipName() const { return Current() ? std::string_view(Current()->name) : std::string_view(); }

    // Seconds into the clip over its length; grows past 1 while a looping clip repeats.
    float NormalizedTime() const;
    void SetNormalizedTime(float normalizedTime);

    // Moves the clip on by the frame's time; called by the animation step, or by tests.
    void Advance(float delta);

private:
    // The clip is kept by index: game code may add clips while one plays.
    const AnimationClip* Current() const;
    const AnimationClip* FadingFrom() const;
    Transform* TargetOf(const AnimationTrack& track) const;
    void Apply(float clipTime);
    void ApplyFade(float clipTime);
    void AdvanceFade(float delta);
    void EndFade();
    void FireEvents(float from, float to);

    // One property's value, a rotation as a quaternion so that blends take the short way round.
    struct TrackPose {
        Vector3 vector;
        Quaternion rotation;
    };

    int current_ = -1;
    float time_ = 0;
    // The fade into the current clip: the clip fading out (-1: the pose as it stood, in
    // fadeStart_, one per track of the current clip), its time, and the fade's progress.
    int fadeFrom_ = -1;
    float fadeFromTime_ = 0;
    float fadeLength_ = 0;
    float fadeElapsed_ = 0;
    std::vector<TrackPose> fadeStart_;
};
