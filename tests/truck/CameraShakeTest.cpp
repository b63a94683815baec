/*
 * Runs the shake for 600 frames and measures the camera's offset from its starting point: bounded
 * in x and y, exactly zero in z, large enough to be seen and without jumps between frames.
 */
#include "truck/CameraShake.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(CameraShakeTest, WobblesInItsVerticalPlaneWithinBothRadiiAboutWhereItStarted)
{
    Engine engine;
    SceneObject& camera = SceneObject::Create("Camera");
    camera.transform().SetPosition({10, 20, 30});
    CameraShake& shake = camera.AddComponent<CameraShake>();
    float farthest = 0;
    Vector3 previous{10, 20, 30};
    float biggestStep = 0;
    for (int frame = 0; frame < 600; ++frame) {
        engine.RunFrame();
        const Vector3 now = camera.transform().Position();
        const Vector3 off = now - Vector3{10, 20, 30};
        ASSERT_LE(std::abs(off.x), 3.5f + 1e-4f);
        ASSERT_LE(std::abs(off.y), 3.5f + 1e-4f);
        ASSERT_EQ(off.z, 0);
        farthest = std::max(farthest, off.Magnitude());
        // The first frame is left out, since it takes the camera from its start onto the wobble's
        // path, which may be a larger step.
        if (frame > 0) biggestStep = std::max(biggestStep, (now - previous).Magnitude());
        previous = now;
    }
    EXPECT_GT(farthest, 0.3f) << "it wobbles";
    EXPECT_LT(biggestStep, 0.5f) << "smoothly, not jumping about";
    EXPECT_EQ(shake.initPos, (Vector3{10, 20, 30}));
}

} // namespace
