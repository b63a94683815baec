/*
 * Runs CamShake inside a small engine world and checks where the shaken transform ends up. The
 * fixture gives the camera a known local position under a displaced parent, and Moved measures the
 * distance from that position. One test shakes the component's own object until its time is spent;
 * the other drives a separate transform from a holder object.
 */
#include "truck/CamShake.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CamShakeTest : public ::testing::Test {
protected:
    CamShakeTest()
    {
        parent = &SceneObject::Create("Rig");
        parent->transform().SetPosition({50, 0, 0});
        camera = &SceneObject::Create("Camera");
        // The parent stands at x 50, so a shake worked out in world space would show up in Moved
        // as a large jump.
        camera->transform().SetParent(&parent->transform(), false);
        camera->transform().SetLocalPosition({1, 2, 3});
    }

    float Moved() const { return (camera->transform().LocalPosition() - Vector3{1, 2, 3}).Magnitude(); }

    Engine engine;
    SceneObject* parent = nullptr;
    SceneObject* camera = nullptr;
};

TEST_F(CamShakeTest, ShakesTheLocalPositionWithinItsRadiusUntilTheDurationRunsOut)
{
    CamShake& shake = camera->AddComponent<CamShake>();
    shake.shakeDuration = 0.5f;
    float farthest = 0;
    for (int frame = 0; frame < 20; ++frame) {
        engine.RunFrame();
        EXPECT_LE(Moved(), 0.7f + 1e-4f);
        farthest = std::max(farthest, Moved());
    }
    EXPECT_GT(farthest, 0.05f) << "it did shake";
    // At 60 frames a second the first 20 take about 0.33 s, inside the 0.5 s shake; these bring
    // the total to about 0.67 s, past its end.
    for (int frame = 0; frame < 20; ++frame) engine.RunFrame();
    EXPECT_EQ(shake.shakeDuration, 0) << "it ends at 0, not below";
    EXPECT_NEAR(Moved(), 0, 1e-6f);
}

TEST_F(CamShakeTest, ShakesAnotherTransformWhenGivenOneAboutWhereItStoodWhenEnabled)
{
    SceneObject& holder = SceneObject::Create("Holder");
    // Kept inactive until camTransform is set, because the rest position is taken on enabling.
    holder.SetActive(false);
    CamShake& shake = holder.AddComponent<CamShake>();
    shake.camTransform = camera;
    shake.shakeDuration = 10;
    holder.SetActive(true);
    camera->transform().SetLocalPosition({9, 9, 9}); // moved after it was enabled: the shake puts it back
    engine.RunFrame();
    EXPECT_LE(Moved(), 0.7f + 1e-4f);
    EXPECT_EQ(holder.transform().Position(), Vector3{}) << "its own object stays";
}

} // namespace
