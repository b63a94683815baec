/*
 * Registers the fields of the animation records and samples a track at a given time.
 */
#include "platform/render/AnimationClip.h"

#include "platform/engine/Field.h"

#include <algorithm>

REGISTER_ENUM(AnimatedProperty, {"LocalPosition", 0}, {"LocalRotation", 1}, {"LocalScale", 2})
REGISTER_RECORD(AnimationKey, FIELD(time), FIELD(value))
REGISTER_RECORD(AnimationTrack, FIELD(path), FIELD(property), FIELD(keys))
REGISTER_RECORD(AnimationEvent, FIELD(time), FIELD(operation), FIELD(text), FIELD(number), FIELD(integer))
REGISTER_RECORD(AnimationClip, FIELD(name), FIELD(length), FIELD(loop), FIELD(tracks), FIELD(events))

Vector3 AnimationTrack::Sample(float time) const
{
    if (keys.empty()) return Vector3::zero;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Needs keys in ascending time. The returns above ensure that a later key and a predecessor
    // exist.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const AnimationKey& key) { return t < key.time; });
    const AnimationKey& next = *after;
    const AnimationKey& previous = *(after - 1);
    const float span = next.time - previous.time;
    // Keys at 1 and 3 seconds sampled at 1.5 give 0.25. Euler angles blend as plain numbers, so
    // 350 to 10 degrees passes through 180.
    const float t = span > 0 ? (time - previous.time) / span : 1.0f;
    return Vector3::LerpUnclamped(previous.value, next.value, t);
}
