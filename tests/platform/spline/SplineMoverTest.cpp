/*
 * Drives a scene object along spline paths frame by frame and checks where it stands, which way it
 * faces and when the walk ends. The fixture holds an engine and a walker with a mover; a walking
 * test gives the mover a path and a speed, calls Play, runs frames and reads the walker's
 * transform. Expected positions come from speed times elapsed time, measured along the curve. Some
 * tests edit the path or the clock in mid-walk, and the last one looks up the component types by
 * name.
 */
#include "SplineTestSupport.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/spline/SplineMover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class SplineMoverTest : public ::testing::Test {
protected:
    // Declared first, so the engine exists before the walker is created.
    Engine engine;  // 1/60 s frames
    SceneObject& walker = SceneObject::Create("walker");
    SplineMover& mover = walker.AddComponent<SplineMover>();

    // Runs frames until the walk ends (or a minute passes), keeping where each frame left the walker.
    std::vector<Vector3> WalkToTheEnd()
    {
        // The start goes in first, so trail[i - 1] to trail[i] is the step of frame i.
        std::vector<Vector3> trail{walker.transform().Position()};
        // 3600 frames of 1/60 s make the minute; the cap keeps a walk that never ends from hanging
        // the test.
        for (int frame = 0; frame < 3600 && mover.IsMoving(); ++frame) {
            engine.RunFrame();
            trail.push_back(walker.transform().Position());
        }
        return trail;
    }
};

TEST_F(SplineMoverTest, WalksAStraightPathAtItsSpeedAndStopsOnTheLastPoint)
{
    mover.path = &MakePath({{0, 0, 0}, {6, 0, 0}});
    mover.speed = 1.5f;
    mover.Play();
    EXPECT_EQ(walker.transform().Position(), Vector3(0, 0, 0));
    engine.RunFor(2);
    EXPECT_NEAR(walker.transform().Position().x, 3.0f, 1e-3f);
    EXPECT_TRUE(mover.IsMoving());
    // 4 s at 1.5 m/s cover the whole 6 m, so the walk ends here.
    engine.RunFor(2);
    EXPECT_EQ(walker.transform().Position(), Vector3(6, 0, 0));
    EXPECT_FALSE(mover.IsMoving());
    engine.RunFor(1);
    EXPECT_EQ(walker.transform().Position(), Vector3(6, 0, 0));
}

TEST_F(SplineMoverTest, KeepsAnEvenPaceAroundACurve)
{
    SplinePath& path = MakePath({{0, 0, 0}, {4, 0, 0}, {6, 0, 4}, {2, 0, 7}});
    mover.path = &path;
    mover.speed = 2;
    mover.Play();
    const std::vector<Vector3> trail = WalkToTheEnd();
    // On a very short trail the loop below would check next to nothing. The straight legs alone
    // add up to about 13.5 m, some 400 frames at 2 m/s.
    ASSERT_GT(trail.size(), 100u);
    EXPECT_EQ(trail.back(), Vector3(2, 0, 7));
    const float step = 2.0f / 60.0f;
    // Every whole frame's step but the last, shortened one.
    for (size_t i = 1; i + 1 < trail.size(); ++i)
        ASSERT_NEAR(Vector3::Distance(trail[i - 1], trail[i]), step, step * 0.01f) << "frame " << i;
    // Inner points only. Frames lie one step apart along the curve, so a point on it is at most
    // half a step, about 0.017 m, from the nearest frame.
    for (int i = 1; i < 3; ++i) {
        const Vector3 point = PointOf(path, i).Position();
        const auto nearest = std::min_element(trail.begin(), trail.end(), [&](Vector3 a, Vector3 b) {
            return Vector3::Distance(a, point) < Vector3::Distance(b, point);
        });
        EXPECT_LE(Vector3::Distance(*nearest, point), step / 2 + 1e-3f) << "point " << i;
    }
}

TEST_F(SplineMoverTest, FollowsALastPointMovedDuringTheWalk)
{
    SplinePath& path = MakePath({{0, 0, 0}, {3, 0, 1}, {6, 0, 0}});
    mover.path = &path;
    mover.speed = 2;
    mover.Play();
    engine.RunFor(1);
    // The walker is 2 m along, still short of the middle point, and nothing but the point itself
    // is told of the change.
    PointOf(path, 2).SetPosition({5, 0, 6});
    WalkToTheEnd();
    EXPECT_LT(Vector3::Distance(walker.transform().Position(), {5, 0, 6}), 1e-5f);
    EXPECT_FALSE(mover.IsMoving());
}

TEST_F(SplineMoverTest, APointRemovedMidWalkKeepsTheDistanceOnTheShorterCurve)
{
    SplinePath& path = MakePath({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}}, true);
    mover.path = &path;
    mover.speed = 6;
    mover.Play();
    engine.RunFor(0.5f);  // 3 m along
    // The curve now starts at x = 4. The 3 m already walked are kept and the next frame adds 6 /
    // 60 = 0.1 m, which puts the walker at 7.1.
    PointOf(path, 0).SetParent(nullptr);
    engine.RunFrame();
    EXPECT_NEAR(walker.transform().Position().x, 4.0f + 3.1f, 1e-3f);
    engine.RunFor(0.5f);  // 6.1 m along; then the curve ends at 4 m
    // With the first point gone, index 2 is the point at x = 12. Without it the curve runs from 4
    // to 8.
    PointOf(path, 2).SetParent(nullptr);
    engine.RunFrame();
    EXPECT_EQ(walker.transform().Position(), Vector3(8, 0, 0));
    EXPECT_FALSE(mover.IsMoving());
}

TEST_F(SplineMoverTest, HoldsStillAtTimeScaleZero)
{
    mover.path = &MakePath({{0, 0, 0}, {6, 0, 0}});
    mover.speed = 1.5f;
    mover.Play();
    engine.RunFor(1);
    const Vector3 held = walker.transform().Position();
    Clock::SetScale(0);
    engine.RunFor(1);
    EXPECT_EQ(walker.transform().Position(), held);
    // Frames in which no time passes neither move the walker nor end the walk.
    EXPECT_TRUE(mover.IsMoving());
    // Needed for the last second to count: 1.5 m before the hold and 1.5 m after it make 3.
    Clock::SetScale(1);
    engine.RunFor(1);
    EXPECT_NEAR(walker.transform().Position().x, 3.0f, 1e-3f);
}

TEST_F(SplineMoverTest, StopHaltsAndPlayStartsAgainFromTheFirstPoint)
{
    mover.path = &MakePath({{0, 0, 0}, {6, 0, 0}});
    mover.speed = 3;
    mover.Play();
    engine.RunFor(1);
    mover.Stop();
    engine.RunFor(1);
    EXPECT_NEAR(walker.transform().Position().x, 3.0f, 1e-3f);
    EXPECT_FALSE(mover.IsMoving());
    mover.Play();
    // No frame has run since Play, so Play itself puts the walker back on the first point.
    EXPECT_EQ(walker.transform().Position(), Vector3(0, 0, 0));
    EXPECT_TRUE(mover.IsMoving());
}

TEST_F(SplineMoverTest, FacesAlongThePathWhenToldTo)
{
    mover.path = &MakePath({{0, 0, 0}, {3, 0, 0}, {3, 0, -3}}, true);
    mover.speed = 3;
    mover.orientToPath = true;
    mover.Play();
    EXPECT_LT(Vector3::Distance(walker.transform().Forward(), Vector3::right), 1e-4f);
    // 4.5 m along is past the corner at 3 m and 1.5 m down the second leg, which runs toward -z.
    engine.RunFor(1.5f);
    EXPECT_LT(Vector3::Distance(walker.transform().Forward(), Vector3::back), 1e-4f);
}

TEST_F(SplineMoverTest, WithoutACurveItStaysAndSaysSoOnce)
{
    struct Case {
        const char* name;
        SplinePath* path;
    };
    const Case cases[] = {{"one point", &MakePath({{9, 0, 9}})}, {"no path", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Away from the lone point at (9, 0, 9), so a jump onto it would show.
        walker.transform().SetPosition({1, 0, 1});
        mover.path = c.path;
        ScopedLogCapture log;
        mover.Play();
        engine.RunFor(1);
        EXPECT_FALSE(mover.IsMoving());
        EXPECT_EQ(walker.transform().Position(), Vector3(1, 0, 1));
        // One line for the whole second: a message repeated in each frame would give many more.
        EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1);
        EXPECT_TRUE(log.Contains("walker"));
    }
}

TEST_F(SplineMoverTest, ComponentsAndFieldsAreKnownToContent)
{
    // Hides the fixture's mover; here the name stands for the registered type, found by its string
    // name.
    const ComponentType* mover = ComponentRegistry::Find("SplineMover");
    ASSERT_NE(mover, nullptr);
    for (const char* field : {"path", "speed", "orientToPath"}) EXPECT_NE(mover->FindField(field), nullptr) << field;
    const ComponentType* path = ComponentRegistry::Find("SplinePath");
    ASSERT_NE(path, nullptr);
    EXPECT_NE(path->FindField("linear"), nullptr);
}

}  // namespace
