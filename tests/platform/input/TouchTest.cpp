/*
 * Checks how finger and mouse events become the touches the game reads: their phases, movement,
 * finger ids and tap counts. The tests script events by frame, step the engine and look at the
 * touch list after each step. A touch that ended or was cancelled stays listed for the frame that
 * reports it and is gone in the next.
 */
#include "InputTestSupport.h"

namespace {

using TouchTest = ScriptedInputTest;

TEST_F(TouchTest, ATouchGoesThroughItsPhasesWithDeltas)
{
    script->AtFrame(1).Touch(7, TouchPhase::Began, {100, 50});
    script->AtFrame(3).Touch(7, TouchPhase::Moved, {130, 60});
    script->AtFrame(4).Touch(7, TouchPhase::Ended, {130, 60});
    struct Expected {
        TouchPhase phase;
        Vector2 position, delta;
    };
    // One row for each frame from 1 to 4. Frame 2 has no event, so the finger reads Stationary. In
    // frame 3 the delta is (130 - 100, 60 - 50) = (30, 10), and lifting at the same place gives
    // none.
    const Expected expected[] = {{TouchPhase::Began, {100, 50}, {0, 0}},
                                 {TouchPhase::Stationary, {100, 50}, {0, 0}},
                                 {TouchPhase::Moved, {130, 60}, {30, 10}},
                                 {TouchPhase::Ended, {130, 60}, {0, 0}}};
    for (int frame = 1; frame <= 4; ++frame) {
        RunToFrame(frame);
        ASSERT_EQ(Input::TouchCount(), 1) << "frame " << frame;
        Touch touch = Input::GetTouch(0);
        const Expected& want = expected[frame - 1];
        EXPECT_EQ(touch.fingerId, 0) << "the script's finger 7 is the game's first finger";
        EXPECT_EQ(touch.phase, want.phase) << "frame " << frame;
        EXPECT_EQ(touch.position, want.position) << "frame " << frame;
        EXPECT_EQ(touch.deltaPosition, want.delta) << "frame " << frame;
    }
    RunToFrame(5);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchTest, ATapInsideOneFrameBeginsThenEndsNextFrame)
{
    // Both events fall in frame 2, but a touch shows one phase per frame, so its end is kept back
    // until frame 3.
    script->AtFrame(2).Touch(0, TouchPhase::Began, {5, 5}).Touch(0, TouchPhase::Ended, {5, 5});
    RunToFrame(2);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    RunToFrame(3);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    RunToFrame(4);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchTest, FingerIdsAreTheLowestFreeOnes)
{
    // Finger 10 gets id 0 and finger 11 gets id 1. Once 10 has ended, 0 is free, so finger 12
    // takes it in frame 5 while 11 keeps 1. The list stays in order of arrival, which puts finger
    // 12 at index 1 with id 0.
    script->AtFrame(1).Touch(10, TouchPhase::Began, {0, 0});
    script->AtFrame(2).Touch(11, TouchPhase::Began, {300, 0});
    script->AtFrame(3).Touch(10, TouchPhase::Ended, {0, 0});
    script->AtFrame(5).Touch(12, TouchPhase::Began, {600, 0});
    script->AtFrame(6).Touch(11, TouchPhase::Cancelled, {300, 0});
    RunToFrame(2);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    RunToFrame(5);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "finger 0 was free again";
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{600, 0}));
    RunToFrame(6);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Cancelled);
}

struct TapCase {
    const char* what;
    // Also the number of frames to run, so the test stops just as the second tap begins.
    int secondTapFrame;
    Vector2 secondTapAt;
    int expectedTapCount;
};

TEST_F(TouchTest, QuickTapsNearbyCountUp)
{
    // The first tap is at (100, 50) and ends in frame 3. A second one 7 frames later (about 0.12
    // s) and 5 pixels to the side counts as 2. One 200 pixels away, or 47 frames later (about 0.78
    // s), starts again at 1.
    const TapCase cases[] = {
        {"quick and near", 10, {105, 52}, 2},
        {"too far away", 10, {300, 50}, 1},
        {"too late", 50, {100, 50}, 1},
    };
    for (const TapCase& c : cases) {
        // Each case gets its own engine, so taps from the case before can't add to its count.
        // Input answers for this engine from here to the end of the round, not for the fixture's.
        Engine fresh;
        auto backend = std::make_unique<ScriptedInputBackend>();
        backend->AtFrame(1).Touch(0, TouchPhase::Began, {100, 50});
        backend->AtFrame(3).Touch(0, TouchPhase::Ended, {100, 50});
        backend->AtFrame(c.secondTapFrame).Touch(0, TouchPhase::Began, c.secondTapAt);
        Input::Module().SetBackend(std::move(backend));
        fresh.RunFrames(c.secondTapFrame);
        ASSERT_EQ(Input::TouchCount(), 1) << c.what;
        EXPECT_EQ(Input::GetTouch(0).tapCount, c.expectedTapCount) << c.what;
    }
}

TEST_F(TouchTest, TheLeftMouseButtonIsFingerZero)
{
    // The move comes before the press, so the touch begins at (200, 100).
    script->AtFrame(1).MouseTo({200, 100}).Press("mouse 0");
    script->AtFrame(2).MouseTo({210, 95});
    script->AtFrame(3).Release("mouse 0");
    script->AtFrame(5).MouseTo({400, 400}); // moving with the button up touches nothing
    RunToFrame(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{200, 100}));
    RunToFrame(2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (200, 100) to (210, 95).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -5}));
    RunToFrame(3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    RunToFrame(5);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchTest, AskingForAMissingTouchIsLoggedNotFatal)
{
    ScopedLogCapture log;
    engine.RunFrame();
    // No finger is down, so index 3 is past the end; the call still returns a Touch and the log
    // tells which index was asked for.
    Touch none = Input::GetTouch(3);
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_TRUE(log.Contains("no touch 3"));
}

} // namespace
