#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

class MainGameplay;

// A debug aid: while the primary mouse button is held, whatever the pointer shows in the drive's
// camera is pushed, and every body round it is blown away.
class ExplosionTest : public Component {
public:
    Ref<MainGameplay> gamePlay; // found at creation
    float force = 5;
    float radius = 30;

    // How long the two debug rays of a push stay in the world.
    static constexpr float ViewRaySeconds = 10;
    static constexpr float NormalRaySeconds = 2;

    void OnCreate() override;
    void OnFrame() override;

private:
    // A thin coloured bar in the world from `from` along `direction`, gone after `seconds`.
    static void DrawRay(Vector3 from, Vector3 direction, Color color, float seconds);
};
