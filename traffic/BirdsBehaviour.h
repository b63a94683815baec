#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// Now and then a flock flies up from a park: a copy of the birds template, which goes once its
// flight is over. Off at the cheaper quality levels.
class BirdsBehaviour : public Component {
public:
    static constexpr int HighestLevelWithoutBirds = 2;

    Ref<SceneObject> birdsTemplate;
    float birdTimer = 0;

    void OnStart() override;
    void OnFrame() override;

    // The flight's length: the longest clip of the flock's animation (none: it goes at once).
    static float FlightSeconds(const SceneObject& flock);
};
