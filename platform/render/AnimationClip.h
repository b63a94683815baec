#pragma once

#include "platform/math/Vector3.h"

#include <string>
#include <vector>

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };

struct AnimationKey {
    float time = 0;
    Vector3 value;  // a rotation is Euler degrees
};

// Keys of one property of the animated object or of a child found by path ("" is the object itself).
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<AnimationKey> keys;

    // Linear between keys, held before the first and after the last.
    Vector3 Sample(float time) const;
};

// A named operation called on the animated object's components when the clip passes its time.
struct AnimationEvent {
    float time = 0;
    std::string operation;
    std::string text;
    float number = 0;
    int integer = 0;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};
