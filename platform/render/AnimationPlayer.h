#pragma once

#include "platform/engine/Component.h"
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
    void Apply(float clipTime);
    void FireEvents(float from, float to);

    int current_ = -1;
    float time_ = 0;
};
