/*
 * Records the order and number of frame phases in a journal and compares it with what one or more
 * RunFrame calls should produce. Components, an engine module and a looping task each append a
 * word when the engine calls them, so a single vector shows how their phases interleave. Further
 * tests cover the clock under scaling, modules added while the module list is being walked, and
 * the ranges of Random. A fixed frameDelta passed through EngineOptions makes the step counts
 * predictable.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the recorders below; SetUp empties it for each fixture test, and tests clear it again
// to drop warm-up entries.
std::vector<std::string> journal;

class PhaseRecorder : public Component {
public:
    void OnStart() override { journal.push_back("start"); }
    void OnPhysicsStep() override { journal.push_back("physics"); }
    void OnFrame() override { journal.push_back("frame"); }
    void OnLateFrame() override { journal.push_back("late"); }
    void OnGui() override { journal.push_back("gui"); }
};

class RecordingModule : public EngineModule {
public:
    void BeginFrame() override { journal.push_back("module-begin"); }
    void PhysicsStep(float) override { journal.push_back("module-physics"); }
    void AfterTasks() override { journal.push_back("module-loads"); }
    void Render() override { journal.push_back("module-render"); }
    void EndFrame() override { journal.push_back("module-end"); }
};

class TaskRecorder : public Component {
public:
    // Starting here runs the task up to its first wait inside AddComponent, before any frame has
    // begun.
    void OnCreate() override { StartTask(Run()); }
    Task Run()
    {
        // Never finishes by itself: each round waits once for the frame's task phase and once for
        // its end, giving two entries per frame.
        for (;;) {
            co_await NextFrame{};
            journal.push_back("task-frame");
            co_await EndOfFrame{};
            journal.push_back("task-end");
        }
    }
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    EngineOptions Options(float frameDelta)
    {
        EngineOptions options;
        options.frameDelta = frameDelta;
        return options;
    }
};

TEST_F(FrameLoopTest, PhasesRunInTheDocumentedOrder)
{
    // One frame of 0.02 s holds exactly one fixed step, so each physics entry appears once.
    Engine engine(Options(0.02f));
    engine.AddModule<RecordingModule>();
    SceneObject& object = SceneObject::Create("recorder");
    object.AddComponent<PhaseRecorder>();
    object.AddComponent<TaskRecorder>();
    engine.RunFrame(); // the task waits for the next frame, so it first shows in frame 2
    journal.clear();
    engine.RunFrame();

    // Component hooks come before the module's physics call, and tasks resume between the frame
    // and late steps. A task waiting for the end of the frame runs after the GUI but before the
    // modules' EndFrame.
    std::vector<std::string> expected{"module-begin", "physics", "module-physics", "frame", "task-frame",
                                      "module-loads", "late",    "module-render",  "gui",   "task-end",
                                      "module-end"};
    EXPECT_EQ(journal, expected);
}

TEST_F(FrameLoopTest, FixedStepsAccumulateFromScaledFrameTime)
{
    struct Case {
        float frameDelta;
        float scale;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 60, 50}, // one second of frames holds 50 steps of 0.02 s
        {0.05f, 1.0f, 2, 5},          // long frames run several steps each
        {1.0f / 60.0f, 0.5f, 60, 25}, // half speed, half the steps
        {1.0f / 60.0f, 0.0f, 60, 0},  // a paused clock takes no step
    };
    for (const Case& c : cases) {
        journal.clear();
        Engine engine(Options(c.frameDelta));
        // Set before the first frame so that all counted frames run at this scale.
        Clock::SetScale(c.scale);
        SceneObject::Create("stepper").AddComponent<PhaseRecorder>();
        engine.RunFrames(c.frames);
        // Steps are the scaled time divided by 0.02: two frames of 0.05 s give 0.1 s and so 5
        // steps, and 60 frames at half speed give 0.5 s and so 25.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "physics"), c.expectedSteps)
            << "delta " << c.frameDelta << " scale " << c.scale;
        // OnFrame runs once per frame whatever the scale, even when the clock is paused.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "frame"), c.frames);
    }
}

TEST_F(FrameLoopTest, ClockCountsFromTheEnginesStartAndStopsAtScaleZero)
{
    Engine engine(Options(0.1f));
    engine.RunFrames(5);
    EXPECT_NEAR(Clock::Time(), 0.5f, 1e-5f);
    EXPECT_EQ(Clock::Frame(), 5u);
    // Five frames of 0.1 s have brought both clocks to 0.5. From here scaled time stands still
    // while unscaled and real time go on to 1.0, and the frame count keeps growing.
    Clock::SetScale(0);
    engine.RunFrames(5);
    EXPECT_NEAR(Clock::Time(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Clock::Delta(), 0.0f);
    EXPECT_NEAR(Clock::UnscaledTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(Clock::Realtime(), 1.0f, 1e-5f);
}

TEST_F(FrameLoopTest, ComponentsWithoutFrameHooksAreNeverCalled)
{
    struct Quiet : Component {};
    Engine engine;
    SceneObject& object = SceneObject::Create();
    object.AddComponent<Quiet>();
    EXPECT_EQ(HookMaskOf<Quiet>(), 0);
    // The mask is worked out from the hooks a type overrides. OnStart is overridden too but has no
    // bit in this mask.
    EXPECT_EQ(HookMaskOf<PhaseRecorder>(), HookPhysicsStep | HookFrame | HookLateFrame | HookGui);
    engine.RunFrames(3);
}

TEST(EngineModules, AModuleMadeDuringAPassJoinsSafely)
{
    struct Late : EngineModule {
        int frames = 0;
        void EndFrame() override { ++frames; }
    };
    struct Maker : EngineModule {
        // No one adds Late beforehand, so this first request creates it while the engine is still
        // walking its modules for BeginFrame.
        void BeginFrame() override { Engine::Current().Module<Late>(); }
    };
    // Stands after Maker in the list, so the walk still has a module to visit once Late has been
    // added.
    struct Filler : EngineModule {};
    Engine engine;
    engine.AddModule<Maker>();
    engine.AddModule<Filler>();
    engine.RunFrames(2);
    // Late is created at the start of frame 1 and already gets that frame's EndFrame, so two
    // frames count 2, not 1.
    EXPECT_EQ(engine.Module<Late>().frames, 2);
}

TEST(Random, RangesFollowTheirConventions)
{
    Engine engine;
    // A fixed seed keeps the 2000 draws the same from run to run.
    Random::Seed(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int drawn = Random::Range(3, 6);
        ASSERT_GE(drawn, 3);
        ASSERT_LT(drawn, 6); // half-open
        sawLow |= drawn == 3;
        // Unlike the integer overload, the float range may return its upper end.
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5); // an empty range yields its start
    // A reversed range is treated like an empty one and gives its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);

    Random::Seed(42);
    int first = Random::Range(0, 1000000);
    // Seeding again with the same number restarts the sequence, so the next draw must equal the
    // first.
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}

} // namespace
