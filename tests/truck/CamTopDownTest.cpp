/*
 * Checks that RescueRefresh moves the camera to its target's position within the call, and leaves
 * it alone while no target is set.
 */
#include "truck/CamTopDown.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

namespace {

TEST(CamTopDownTest, RescueRefreshPutsTheCameraAtTheAnchorAtOnceAndDoesNothingWithoutOne)
{
    Engine engine;
    SceneObject& camera = SceneObject::Create("Camera");
    CamTopDown& rig = camera.AddComponent<CamTopDown>();
    camera.transform().SetPosition({1, 2, 3});
    rig.RescueRefresh();
    EXPECT_EQ(camera.transform().Position(), (Vector3{1, 2, 3}));

    SceneObject& anchor = SceneObject::Create("Anchor");
    anchor.transform().SetPositionAndRotation({40, 60, -5}, Quaternion::FromEuler(0, 30, 0));
    rig.target = anchor;
    // No frame runs between setting the target and the check, so the move has to come from this
    // call and not from a per-frame update.
    rig.RescueRefresh();
    EXPECT_EQ(camera.transform().Position(), (Vector3{40, 60, -5}));
}

} // namespace
