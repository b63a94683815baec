/*
 * Drives coroutine tasks through an engine's frames and checks when each kind of wait resumes.
 * Waiter's tasks record their progress in a stage number or a frame counter, which the tests read
 * between runs of the loop. A task runs at once up to its first wait, is resumed from frames after
 * that, and ends when it returns, is stopped or loses its owner. TaskHandle and RunningCount show
 * whether it is still held.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Waiter : public Component {
public:
    int stage = 0;
    bool conditionMet = false;

    Task TimedSteps()
    {
        stage = 1;
        co_await Seconds{0.5f};
        stage = 2;
        co_await RealSeconds{0.5f};
        stage = 3;
        // Waits on a condition instead of a time; the lambda reads the component's member, so a
        // test can release it from outside.
        co_await Until{[this] { return conditionMet; }};
        stage = 4;
    }

    // The coroutine keeps the reference across its waits, so the caller's counter must outlive the
    // last resume.
    Task CountFrames(int& frames)
    {
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    }

    Task Inner()
    {
        co_await Seconds{0.1f};
        stage = 10;
    }

    Task Outer()
    {
        co_await Inner();
        // Adds to what Inner left behind: 10 becomes 11 if the order holds, while running ahead of
        // Inner would not end at 11.
        stage += 1;
    }

    Task Forever()
    {
        for (;;) co_await NextFrame{};
    }
};

class TaskTest : public ::testing::Test {
protected:
    Engine engine;
    // Must be declared after the engine, since members are initialised in order and Create needs a
    // current engine.
    Waiter& waiter = SceneObject::Create("waiter").AddComponent<Waiter>();
};

TEST_F(TaskTest, StartRunsSynchronouslyToTheFirstWaitAndEachWaitHolds)
{
    waiter.StartTask(waiter.TimedSteps());
    EXPECT_EQ(waiter.stage, 1);
    engine.RunFor(0.45f);
    EXPECT_EQ(waiter.stage, 1);
    // 0.45 s is short of the 0.5 s wait, and 0.1 s more passes it. The next wait begins then, so
    // the following 0.55 s is enough for it.
    engine.RunFor(0.1f);
    EXPECT_EQ(waiter.stage, 2);
    engine.RunFor(0.55f);
    EXPECT_EQ(waiter.stage, 3);
    engine.RunFrames(3);
    EXPECT_EQ(waiter.stage, 3);
    waiter.conditionMet = true;
    engine.RunFrame();
    EXPECT_EQ(waiter.stage, 4);
    // A task that has returned is no longer counted.
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
}

TEST_F(TaskTest, ScaleZeroFreezesTimedWaitsButNotFrameOrRealWaits)
{
    int frames = 0;
    waiter.StartTask(waiter.TimedSteps());
    waiter.StartTask(waiter.CountFrames(frames));
    Clock::SetScale(0);
    engine.RunFor(2.0f);
    EXPECT_EQ(waiter.stage, 1) << "frame-clock seconds do not pass";
    // Two seconds of real time still mean 120 frames at the default 60 per second.
    EXPECT_EQ(frames, 120) << "frame waits go on";
    Clock::SetScale(1);
    // No scaled time passed while frozen, so the wait still needs its full 0.5 s.
    engine.RunFor(0.51f);
    EXPECT_EQ(waiter.stage, 2);
}

TEST_F(TaskTest, AwaitingATaskResumesWhenItHasFinished)
{
    waiter.StartTask(waiter.Outer());
    EXPECT_EQ(waiter.stage, 0);
    engine.RunFor(0.2f);
    EXPECT_EQ(waiter.stage, 11);
}

TEST_F(TaskTest, TasksStopWithTheirOwner)
{
    struct Case {
        const char* what;
        std::function<void(Waiter&)> end;
    };
    const Case cases[] = {
        {"object deactivated", [](Waiter& w) { w.Owner().SetActive(false); }},
        {"object destroyed", [](Waiter& w) { Destroy(&w.Owner()); }},
        {"component destroyed", [](Waiter& w) { Destroy(&w); }},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine on top of the fixture's, so the running count starts from
        // zero.
        Engine local;
        Waiter& w = SceneObject::Create("w").AddComponent<Waiter>();
        TaskHandle handle = w.StartTask(w.Forever());
        local.RunFrame();
        ASSERT_TRUE(handle.IsRunning()) << c.what;
        c.end(w);
        // Destroy is carried out at the end of a frame, so the task may still be running until
        // this one is over.
        local.RunFrame();
        EXPECT_FALSE(handle.IsRunning()) << c.what;
        EXPECT_EQ(local.Tasks().RunningCount(), 0u) << c.what;
    }
}

TEST_F(TaskTest, ReactivatedObjectsDoNotResumeOldTasks)
{
    int frames = 0;
    waiter.StartTask(waiter.CountFrames(frames));
    engine.RunFrames(2);
    // Deactivation ends the task for good; the counter stays at 2 although the object is active
    // again for two more frames.
    waiter.Owner().SetActive(false);
    waiter.Owner().SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(frames, 2);
}

TEST_F(TaskTest, AHandleStopsItsTask)
{
    int frames = 0;
    TaskHandle handle = waiter.StartTask(waiter.CountFrames(frames));
    engine.RunFrames(2);
    handle.Stop();
    engine.RunFrames(2);
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(handle.IsRunning());
}

class ManualOperation : public AsyncOperation {
public:
    // Lets the test decide when the operation ends.
    void Complete() { Finish(); }
};

TEST_F(TaskTest, AnOperationWaitResumesOnceItIsDone)
{
    struct OpWaiter : Component {
        bool resumed = false;
        // Taken by value so that the suspended coroutine shares ownership of the operation.
        Task WaitFor(std::shared_ptr<ManualOperation> op)
        {
            co_await op;
            resumed = true;
        }
    };
    auto op = std::make_shared<ManualOperation>();
    OpWaiter& w = SceneObject::Create("op").AddComponent<OpWaiter>();
    w.StartTask(w.WaitFor(op));
    engine.RunFrames(3);
    EXPECT_FALSE(w.resumed);
    op->Complete();
    // Completion does not need to resume the task by itself; the check comes after one more frame.
    engine.RunFrame();
    EXPECT_TRUE(w.resumed);
}

} // namespace
