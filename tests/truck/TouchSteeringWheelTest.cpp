#include "truck/TouchSteeringWheel.h"

#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/gui/GuiModule.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/math/MathUtil.h"
#include "platform/render/Texture.h"
#include "platform/screen/Display.h"
#include "platform/screen/Screen.h"
#include "truck/InputController.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A wheel on a bare engine, read by a controller and a gameplay object that stay switched off:
// only the fields the wheel reads and writes are in play. Fingers come from a script, in window
// pixels from the bottom left; the screen is 1280 x 720, so the wheel's centre is (152.5, 152.5).
class TouchSteeringWheelTest : public ::testing::Test {
protected:
    TouchSteeringWheelTest()
    {
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
        SceneObject& drive = SceneObject::Create("Main");
        drive.SetActive(false);
        controller = &drive.AddComponent<VehicleController>();
        gameplay = &drive.AddComponent<MainGameplay>();
        gameplay->vController = controller;
        wheelObject = &SceneObject::Create("TouchSteeringWheel");
        wheel = &wheelObject->AddComponent<TouchSteeringWheel>();
        wheel->main = gameplay;
        wheel->wheelTexture = Texture::Create(4, 4);
        engine.RunFrame();  // placed
    }
    ~TouchSteeringWheelTest() override { InputController::RestartPressed(); }

    // A point on a circle about the wheel's centre, `degrees` clockwise from straight up.
    Vector2 Around(float degrees, float radius = 100) const
    {
        const float radians = degrees * Math::Deg2Rad;
        return wheel->wheelCenter + Vector2{std::sin(radians), std::cos(radians)} * radius;
    }

    void Finger(int finger, TouchPhase phase, Vector2 at) { script->At(Clock::UnscaledTime()).Touch(finger, phase, at); }

    // Takes the wheel at the top with finger 0 and turns it clockwise about 10 degrees a frame.
    // The frames keep off straight up and down, where a finger on the centre line may count as
    // either half; each crossing of that line loses its frame's step.
    void TurnClockwise(float degrees)
    {
        Finger(0, TouchPhase::Began, Around(0));
        engine.RunFrame();
        for (float at = 5; at < degrees; at += 10) {
            Finger(0, TouchPhase::Moved, Around(at));
            engine.RunFrame();
        }
        Finger(0, TouchPhase::Moved, Around(degrees));
        engine.RunFrame();
    }

    Engine engine;
    ScriptedInputBackend* script = nullptr;
    VehicleController* controller = nullptr;
    MainGameplay* gameplay = nullptr;
    SceneObject* wheelObject = nullptr;
    TouchSteeringWheel* wheel = nullptr;
};

TEST(TouchSteeringWheelPlacementTest, TheSquareSitsInTheLowerLeftCornerSizedFromTheScreenWidth)
{
    struct Case {
        int width, height;
        float size, y;
    };
    // 1920 x 285 / 1280 is 427.5: the side is a whole number of pixels.
    const Case cases[] = {{1280, 720, 285, 425}, {1920, 1080, 427, 643}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Engine engine;
        UseHeadlessScreen(c.width, c.height);
        TouchSteeringWheel& wheel = SceneObject::Create("TouchSteeringWheel").AddComponent<TouchSteeringWheel>();
        engine.RunFrame();
        EXPECT_EQ(wheel.wheelSize, c.size);
        EXPECT_EQ(wheel.wheelPosition, (Rect{10, c.y, c.size, c.size}));
        // Counted from the bottom left, the centre lies as far up as it lies right.
        EXPECT_FLOAT_EQ(wheel.wheelCenter.x, 10 + c.size / 2);
        EXPECT_FLOAT_EQ(wheel.wheelCenter.y, 10 + c.size / 2);
        EXPECT_EQ(wheel.GetAngle(), 0);
        EXPECT_FALSE(wheel.wheelBeingHeld);
    }
}

TEST(TouchSteeringWheelPlacementTest, ARenderingSizeBelowTheWindowsStillTakesTheFingerOnTheDrawnWheel)
{
    Engine engine;
    auto backend = std::make_unique<ScriptedInputBackend>();
    ScriptedInputBackend& script = *backend;
    Input::Module().SetBackend(std::move(backend));
    Screen::SetResolution(640, 360);
    TouchSteeringWheel& wheel = SceneObject::Create("TouchSteeringWheel").AddComponent<TouchSteeringWheel>();
    engine.RunFrame();
    ASSERT_EQ(wheel.wheelSize, 142);
    // Window pixel (200, 200) is rendering pixel (100, 100), inside the square; read unscaled it
    // would lie right of it.
    script.At(Clock::UnscaledTime()).Touch(0, TouchPhase::Began, {200, 200});
    engine.RunFrame();
    EXPECT_TRUE(wheel.wheelBeingHeld);
    InputController::RestartPressed();
}

// Each path is played frame by frame; a frame may check the angle after it, and may keep the
// wheel switched off so that it misses what the input does meanwhile.
struct FingerStep {
    int finger;
    TouchPhase phase;
    float degrees;  // clockwise from straight up about the centre; outside the square when radius is 0
    float radius;
};
struct PathFrame {
    std::vector<FingerStep> steps;
    std::optional<float> angle = std::nullopt;
    bool wheelAway = false;
};
struct PathCase {
    const char* name;
    std::vector<PathFrame> frames;
    float angle;
    bool held;
    int holder;  // the finger id holding the wheel at the end, when held
};

TEST_F(TouchSteeringWheelTest, TheWheelFollowsTheFingerThatHoldsIt)
{
    using P = TouchPhase;
    // Ten degrees a frame, off the centre line (each of the three crossings loses its 10 degrees).
    std::vector<PathFrame> oneAndAHalfTurns{{{{0, P::Began, 5, 100}}}};
    for (int at = 15; at <= 545; at += 10) oneAndAHalfTurns.push_back({{{0, P::Moved, static_cast<float>(at), 100}}});
    // The frame of the lift still turns with the finger; the next one starts the return.
    const float oneFrameBack = -90 + 200.0f / 60;
    auto turnedThenLifted = [](P phase) {
        return std::vector<PathFrame>{{{{0, P::Began, 0, 100}}}, {{{0, P::Moved, 45, 100}}}, {{{0, P::Moved, 90, 100}}, -90},
                                      {{{0, phase, 90, 100}}, -90}, {{}}};
    };
    const PathCase cases[] = {
        {"circles inside the dead zone, then leaves it",
         {{{{0, P::Began, 0, 10}}, 0},
          {{{0, P::Moved, 90, 10}}, 0},
          {{{0, P::Moved, 180, 12}}, 0},
          {{{0, P::Moved, 270, 15}}, 0},
          {{{0, P::Moved, 270, 100}}, 0},  // out at the angle it had inside: no jump
          {{{0, P::Moved, 350, 100}}, -80}},
         -80, true, 0},
        {"one and a half turns clockwise", oneAndAHalfTurns, -500, true, 0},
        {"begins outside the square and slides onto it",
         {{{{0, P::Began, 0, 0}}}, {{{0, P::Moved, 0, 100}}}, {{{0, P::Moved, 90, 100}}}},
         0, false, -1},
        {"two touches begin on it in one frame",
         {{{{0, P::Began, 0, 100}, {1, P::Began, 90, 100}}},
          {{{0, P::Moved, 45, 100}}, 0},  // the earlier finger turns nothing
          {{{1, P::Moved, 170, 100}}, -80}},
         -80, true, 1},
        {"the held finger ends", turnedThenLifted(P::Ended), oneFrameBack, false, -1},
        {"the held finger is cancelled", turnedThenLifted(P::Cancelled), oneFrameBack, false, -1},
        {"the held finger disappears",
         {{{{0, P::Began, 0, 100}}},
          {{{0, P::Moved, 90, 100}}, -90},
          {{{0, P::Ended, 90, 100}}, std::nullopt, true},  // the end is shown while the wheel is off
          {{}, std::nullopt, true},
          {{}, -90},  // let go where it was
          {{}}},
         oneFrameBack, false, -1},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const PathFrame& frame = c.frames[i];
            for (const FingerStep& step : frame.steps) {
                const Vector2 at = step.radius > 0 ? Around(step.degrees, step.radius) : Vector2{600, 500};
                Finger(step.finger, step.phase, at);
            }
            wheelObject->SetActive(!frame.wheelAway);
            engine.RunFrame();
            if (frame.angle) {
                EXPECT_NEAR(wheel->GetAngle(), *frame.angle, 1e-3f) << "after frame " << i;
            }
        }
        EXPECT_NEAR(wheel->GetAngle(), c.angle, 1e-3f);
        EXPECT_EQ(wheel->wheelBeingHeld, c.held);
        EXPECT_EQ(InputController::sWheelPressed, c.held);
        if (c.held) {
            EXPECT_EQ(wheel->touchId, c.holder);
        }

        // Every finger off, the wheel back at the centre for the next path.
        for (int finger : {0, 1}) Finger(finger, P::Ended, Around(0));
        engine.RunFrames(200);
        ASSERT_FALSE(wheel->wheelBeingHeld);
        ASSERT_EQ(wheel->GetAngle(), 0);
    }
}

TEST_F(TouchSteeringWheelTest, WhileHeldItCountsAsAPressedDrivingControl)
{
    TurnClockwise(30);
    EXPECT_TRUE(InputController::CheckSomethingPressed());
    Finger(0, TouchPhase::Ended, Around(30));
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_FALSE(InputController::CheckSomethingPressed());
}

TEST_F(TouchSteeringWheelTest, FullyTurnedItSteersLessTheFasterTheTruckGoes)
{
    struct Case {
        float speed, steer;
    };
    const Case cases[] = {{10, 1}, {24.9f, 1}, {25, 0.9f}, {30, 0.9f}, {50, 0.8f}, {60, 0.8f}, {79.9f, 0.8f}, {80, 0.7f}, {100, 0.7f}};
    TurnClockwise(530);
    ASSERT_EQ(wheel->GetAngle(), -500);
    for (const Case& c : cases) {
        controller->vehicleSpeed = c.speed;
        engine.RunFrame();
        EXPECT_FLOAT_EQ(controller->steer, c.steer) << "at " << c.speed;
    }
}

TEST_F(TouchSteeringWheelTest, LetGoItComesBackToTheCentreAtTwoHundredDegreesASecond)
{
    // Anticlockwise from the top to 100 degrees left of it.
    Finger(0, TouchPhase::Began, Around(0));
    engine.RunFrame();
    Finger(0, TouchPhase::Moved, Around(-50));
    engine.RunFrame();
    Finger(0, TouchPhase::Moved, Around(-100));
    engine.RunFrame();
    ASSERT_NEAR(wheel->GetAngle(), 100, 1e-3f);
    EXPECT_NEAR(controller->steer, -0.2f, 1e-5f) << "anticlockwise steers left";
    Finger(0, TouchPhase::Ended, Around(-100));
    engine.RunFrame();

    int frames = 0;
    while (wheel->GetAngle() != 0 && frames < 100) {
        engine.RunFrame();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1) << "half a second at 60 frames a second";
    EXPECT_GT(std::fabs(controller->steer), 0) << "the frame that reaches the centre writes nothing";
    EXPECT_LT(std::fabs(controller->steer), 0.01f);
    engine.RunFrame();
    EXPECT_EQ(controller->steer, 0);
}

TEST_F(TouchSteeringWheelTest, NothingMovesWhileTimeStandsStill)
{
    TurnClockwise(90);
    Finger(0, TouchPhase::Ended, Around(90));
    engine.RunFrame();
    Clock::SetScale(0);
    engine.RunFrames(60);
    EXPECT_NEAR(wheel->GetAngle(), -90, 1e-3f);
    EXPECT_NEAR(controller->steer, 0.18f, 1e-5f);
    Clock::SetScale(1);
}

TEST_F(TouchSteeringWheelTest, WithoutAControllerItStillTurnsButWritesNothing)
{
    gameplay->vController = nullptr;
    TurnClockwise(90);
    EXPECT_NEAR(wheel->GetAngle(), -90, 1e-3f);
    EXPECT_EQ(controller->steer, 0);
    wheel->main = nullptr;
    engine.RunFrame();
    EXPECT_TRUE(wheel->wheelBeingHeld);
}

// The drawing: one picture over the square, turned clockwise on the screen by a clockwise wheel
// about the square's centre moved by deltaPivot.
class TouchSteeringWheelDrawingTest : public TouchSteeringWheelTest {
protected:
    static Vector2 TurnedClockwise(Vector2 point, Vector2 pivot, float degrees)
    {
        // On a screen whose y grows downwards.
        const float radians = degrees * Math::Deg2Rad;
        const Vector2 d = point - pivot;
        return pivot + Vector2{d.x * std::cos(radians) - d.y * std::sin(radians), d.x * std::sin(radians) + d.y * std::cos(radians)};
    }
    const std::vector<ScreenQuad>& Drawn() const { return GuiModule::Current().Quads(); }
};

TEST_F(TouchSteeringWheelDrawingTest, TheTurnedWheelIsOneQuadRotatedAboutItsPivot)
{
    wheel->deltaPivot = {6, -4};
    TurnClockwise(90);
    ASSERT_EQ(Drawn().size(), 1u);
    const ScreenQuad& quad = Drawn()[0];
    EXPECT_EQ(quad.texture, wheel->wheelTexture);
    const Rect& square = wheel->wheelPosition;
    const Vector2 pivot = square.Center() + wheel->deltaPivot;
    const Vector2 corners[4] = {square.Min(), {square.x + square.width, square.y}, square.Max(), {square.x, square.y + square.height}};
    for (size_t i = 0; i < 4; ++i) {
        const Vector2 expected = TurnedClockwise(corners[i], pivot, 90);
        EXPECT_NEAR(quad.corners[i].x, expected.x, 1e-2f) << "corner " << i;
        EXPECT_NEAR(quad.corners[i].y, expected.y, 1e-2f) << "corner " << i;
    }
}

TEST_F(TouchSteeringWheelDrawingTest, HiddenOrWithoutAPictureNothingIsDrawnButTheWheelStillTakesTheFinger)
{
    struct Case {
        const char* name;
        bool visible, texture;
    };
    const Case cases[] = {{"hidden", false, true}, {"no picture", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wheel->visible = c.visible;
        if (!c.texture) wheel->wheelTexture = nullptr;
        TurnClockwise(90);
        EXPECT_TRUE(Drawn().empty());
        EXPECT_TRUE(wheel->wheelBeingHeld);
        EXPECT_NEAR(controller->steer, 0.18f, 1e-5f);
        Finger(0, TouchPhase::Ended, Around(90));
        engine.RunFrames(60);
        wheel->wheelTexture = Texture::Create(4, 4);
    }
}

}  // namespace
