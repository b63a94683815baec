#include "InputTestSupport.h"

namespace {

using AxisTest = ScriptedInputTest;

TEST_F(AxisTest, KeysRampBySensitivityAndFallByGravity)
{
    script->At(FrameTime(1)).Press("right");
    script->At(FrameTime(21)).Release("right");
    RunToFrame(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f); // 3 units/s for 10 frames of 1/60 s
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    RunToFrame(20);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-6f);
    RunToFrame(25);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.75f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(AxisTest, SnapStartsFromZeroWhenTheOppositeKeyIsPressed)
{
    script->At(FrameTime(1)).Press("d");
    script->At(FrameTime(30)).Release("d").Press("a");
    RunToFrame(29);
    ASSERT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-6f);
    RunToFrame(30);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);
}

TEST_F(AxisTest, ZeroGravityAndSensitivityMeanAtOnce)
{
    script->At(FrameTime(2)).Press("w");
    script->At(FrameTime(3)).Release("w");
    RunToFrame(2);
    EXPECT_EQ(Input::GetAxis("Throttle"), 1.0f);
    RunToFrame(3);
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
}

struct StickCase {
    const char* axisName;
    int joystick;
    int axis;
    float raw;
    float expected;
};

TEST_F(AxisTest, PadAxesPassTheDeadZoneStretchedAndReadTheirPad)
{
    const StickCase cases[] = {
        {"Horizontal", 1, 0, -0.6f, -0.5f},          // dead 0.2: (0.6 - 0.2) / 0.8
        {"Horizontal", 2, 0, 0.15f, 0.0f},           // inside the dead zone
        {"Horizontal", 2, 0, 1.0f, 1.0f},            // still reaches full deflection
        {"Vertical", 1, 1, 0.6f, -(0.41f / 0.81f)},  // default dead 0.19, inverted
        {"1_X axis", 1, 0, 0.3f, 0.3f},
        {"1_X axis", 2, 0, 0.3f, 0.0f},              // another pad's stick
        {"2_X axis", 2, 0, -0.7f, -0.7f},
    };
    uint64_t frame = 1;
    for (const StickCase& c : cases) {
        script->AtFrame(frame).Axis(1, c.axis, 0).Axis(2, c.axis, 0).Axis(c.joystick, c.axis, c.raw);
        RunToFrame(frame++);
        EXPECT_NEAR(Input::GetAxis(c.axisName), c.expected, 1e-5f) << c.axisName << " pad " << c.joystick << " " << c.raw;
    }
}

TEST_F(AxisTest, EntriesOfOneNameGiveTheFurthestValue)
{
    script->At(FrameTime(1)).Press("right").Axis(1, 0, -0.6f);
    RunToFrame(1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-5f); // the stick beats the key's first step
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 1.0f, 1e-5f);
}

TEST_F(AxisTest, MouseAxesReadTheFrameMovement)
{
    script->At(FrameTime(1)).MouseTo({10, 0}).Scroll({0, 2});
    script->At(FrameTime(2)).MouseTo({30, 5});
    RunToFrame(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Zoom"), 2.0f);
    RunToFrame(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Zoom"), 0.0f);
    RunToFrame(3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::MousePosition(), (Vector2{30, 5}));
}

TEST_F(AxisTest, AnUnknownNameReadsNothingAndIsLoggedOnce)
{
    ScopedLogCapture log;
    engine.RunFrame();
    EXPECT_EQ(Input::GetAxis("Steer"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Steer"));
    engine.RunFrame();
    EXPECT_EQ(Input::GetAxis("Steer"), 0.0f);
    EXPECT_FALSE(Input::GetKey("stearing wheel"));
    EXPECT_FALSE(Input::GetKey("stearing wheel"));
    const std::string& text = log.Text();
    for (const char* name : {"'Steer'", "'stearing wheel'"}) {
        size_t first = text.find(name);
        ASSERT_NE(first, std::string::npos) << name;
        EXPECT_EQ(text.find(name, first + 1), std::string::npos) << text;
    }
}

TEST_F(AxisTest, AxesKeepMovingInFramesNobodyReads)
{
    script->At(FrameTime(1)).Press("right");
    engine.RunFrames(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
}

TEST_F(AxisTest, AxesRunOnUnscaledTimeSoThePausedGameStillSteersMenus)
{
    Clock::SetScale(0);
    script->At(FrameTime(1)).Press("right");
    RunToFrame(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
}

} // namespace
