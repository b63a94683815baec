#include "truck/CamFront.h"

#include "platform/math/MathUtil.h"
#include "tests/truck/CameraRigFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The front orbit swings at most 40 degrees to either side of the front anchor's heading.
using CamFrontInputTest = CameraRigTest<CamFront>;

TEST_F(CamFrontInputTest, DraggingFarToOneSideStopsAtFortyDegrees)
{
    Drag({600, 300}, {6, 0}, 20); // 30 degrees a frame
    EXPECT_NEAR(rig->Yaw(), 40, 1e-3f);
    Drag({600, 300}, {-6, 0}, 40);
    EXPECT_NEAR(rig->Yaw(), -40, 1e-3f);
    RunSeconds(6);
    // The camera looks at the target 40 degrees to the left of the target's heading (east).
    const Vector3 offset = rig->transform().Position() - target->transform().Position();
    EXPECT_NEAR(std::atan2(-offset.x, -offset.z) * Math::Rad2Deg, 90 - 40, 0.5f);
}

} // namespace
