/*
 * Steps the menu's panel animation and its orbiting camera through single frames of a bare engine,
 * with objects built in code instead of a loaded scene. The panel and camera cases each get their
 * own engine, so no state passes from one to the next. Both run one frame first to check the size
 * of a single step, then run on to check where the motion ends. The pitch limits are checked as a
 * plain function, without an engine.
 */
#include "menus/CustomPanel.h"
#include "menus/TouchOrbit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The expected numbers fit a step of 3.5 times delta of the remaining gap: at 0.1 s the gap
// shrinks by 0.65 a frame, and 0.65^11 = 0.0088 is the first below 0.01. Closing shrinks the scale
// at 7 times delta: 0.3, then 0.09, which is under 0.2 at frame 2.
struct PanelCase {
    float delta;
    int openFrames;         // until scale.x reaches 0.99 and snaps open
    int closeFrames;        // until scale.x falls to 0.2 and snaps shut
    float firstOpenScale;   // after the first frame of opening
    float firstCloseAlpha;  // after the first frame of closing
};

TEST(CustomPanelTest, OpensAndClosesAtItsSpeedWhateverTheFrameRate)
{
    const PanelCase cases[] = {
        {1.0f / 60.0f, 77, 13, 3.5f / 60.0f, 1 - 3.5f / 60.0f},
        {1.0f / 10.0f, 11, 2, 0.35f, 0.65f},
    };
    for (const PanelCase& c : cases) {
        EngineOptions options;
        options.frameDelta = c.delta;
        Engine engine(options);
        SceneObject& object = SceneObject::Create("panel");
        auto& widget = object.AddComponent<ui::Panel>();
        auto& panel = object.AddComponent<CustomPanel>();
        EXPECT_EQ(panel.panel.Get(), &widget) << "it finds its panel when created";
        panel.Initiate();
        EXPECT_FLOAT_EQ(object.transform().LocalScale().x, 0);
        EXPECT_FLOAT_EQ(widget.alpha, 0);

        panel.Open();
        engine.RunFrame();
        EXPECT_NEAR(object.transform().LocalScale().x, c.firstOpenScale, 1e-5f) << c.delta;
        EXPECT_NEAR(widget.alpha, c.firstOpenScale, 1e-5f) << c.delta;
        int frames = 1;
        // The first frame has already run, hence the count from 1. The bound of 1000 turns an
        // animation that does not end into a failed count instead of a hang.
        while (panel.animate_open && frames < 1000) {
            engine.RunFrame();
            ++frames;
        }
        EXPECT_EQ(frames, c.openFrames) << c.delta;
        EXPECT_EQ(object.transform().LocalScale(), Vector3::one);
        EXPECT_FLOAT_EQ(widget.alpha, 1);

        panel.Close();
        engine.RunFrame();
        EXPECT_NEAR(widget.alpha, c.firstCloseAlpha, 1e-5f) << c.delta << ": alpha fades at half the shrinking's pace";
        frames = 1;
        while (panel.animate_close && frames < 1000) {
            engine.RunFrame();
            ++frames;
        }
        EXPECT_EQ(frames, c.closeFrames) << c.delta;
        EXPECT_EQ(object.transform().LocalScale(), Vector3::zero);
        EXPECT_FLOAT_EQ(widget.alpha, 0);
        EXPECT_TRUE(object.ActiveSelf()) << "a closed panel stays active";
    }
}

TEST(TouchOrbitTest, TheCameraComesNearOnlyBetweenMinus220And30Degrees)
{
    struct Case {
        float x;
        float wanted;
    };
    for (const Case c : {Case{-221, 15}, Case{-219, 8}, Case{29.9f, 8}, Case{30, 15}}) {
        Engine engine;
        SceneObject& target = SceneObject::Create("target");
        target.transform().SetPosition({10, 2, -5});
        SceneObject& camera = SceneObject::Create("camera");
        auto& orbit = camera.AddComponent<TouchOrbit>();
        orbit.target = &target;
        // This frame must come before the test sets x, because the start would overwrite it.
        engine.RunFrame(); // the start sets the opening angles
        EXPECT_FLOAT_EQ(orbit.x, -47.5f);
        EXPECT_FLOAT_EQ(orbit.y, 6.5f);
        EXPECT_FLOAT_EQ(TouchOrbit::WantedDistance(c.x), c.wanted) << c.x;

        orbit.x = c.x;
        // 11 lies between the two wanted distances, so the near cases must move in and the far
        // ones out: by 3/60 and 4/60 in the first frame.
        orbit.dist = 11;
        engine.RunFrame();
        EXPECT_NEAR(orbit.dist, 11 + (c.wanted - 11) / 60.0f, 1e-4f) << c.x << ": one frame's step toward it";
        engine.RunFor(20);
        EXPECT_NEAR(orbit.dist, c.wanted, 0.01f) << c.x;
        EXPECT_NEAR((camera.transform().Position() - target.transform().Position()).Magnitude(), c.wanted, 0.01f) << c.x;
        EXPECT_FLOAT_EQ(orbit.xSpeed, 0) << "no drag away from the main panel";
    }
}

// 370 loses one turn and becomes 10, and -370 becomes -10. -350 is still within a turn, so it is
// not wrapped to 10 but clamped to -20.
TEST(TouchOrbitTest, PitchIsWrappedOnceThenClampedToTheLimits)
{
    EXPECT_FLOAT_EQ(TouchOrbit::ClampAngle(100, -20, 80), 80);
    EXPECT_FLOAT_EQ(TouchOrbit::ClampAngle(-30, -20, 80), -20);
    EXPECT_FLOAT_EQ(TouchOrbit::ClampAngle(370, -20, 80), 10);
    EXPECT_FLOAT_EQ(TouchOrbit::ClampAngle(-350, -20, 80), -20);
    EXPECT_FLOAT_EQ(TouchOrbit::ClampAngle(-370, -20, 80), -10);
}

} // namespace
