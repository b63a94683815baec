/*
 * Releases copies of a flock at random intervals and has each one destroyed after its own longest
 * clip.
 */
#include "traffic/BirdsBehaviour.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/QualitySettings.h"

#include <algorithm>

REGISTER_COMPONENT(BirdsBehaviour, FIELD(birdsTemplate), FIELD(birdTimer))

void BirdsBehaviour::OnStart()
{
    if (QualitySettings::Level() <= HighestLevelWithoutBirds) {
        SetEnabled(false);
        return;
    }
    // This is a point on the clock, not a countdown: a component started later than that releases
    // its first flock on its first frame.
    birdTimer = static_cast<float>(Random::Range(2, 5));
}

void BirdsBehaviour::OnFrame()
{
    if (!birdsTemplate || Clock::Time() <= birdTimer) return;
    // The next time is set before the copy is made, so a failed copy waits a full interval instead
    // of being retried every frame.
    birdTimer = Clock::Time() + static_cast<float>(Random::Range(5, 20));
    SceneObject* flock = Instantiate(*birdsTemplate, transform().Position(), transform().Rotation());
    if (!flock) return;
    // One flight each: copies made every few seconds for a whole drive would pile up.
    Destroy(flock, FlightSeconds(*flock));
}

float BirdsBehaviour::FlightSeconds(const SceneObject& flock)
{
    float seconds = 0;
    for (const AnimationPlayer* animation : flock.GetComponentsInChildren<AnimationPlayer>(true)) {
        for (const AnimationClip& clip : animation->clips) seconds = std::max(seconds, clip.length);
    }
    return seconds;
}
