#pragma once

#include "tests/career/SavedDriveFixture.h"

#include "career/Map.h"
#include "platform/engine/Clock.h"
#include "platform/physics/RigidBody.h"

#include <functional>
#include <string>

// Drives on the game's own content that cross map edges. The switch stops the frame clock in
// single player, so its waits count frames, not seconds.
class MapSwitchTest : public SavedDriveTest {
protected:
    static constexpr int SwitchFrameBudget = 200;

    // A drive on the given map ("map", or "mpmap" online), past its opening fade.
    MainGameplay& StartOn(const std::string& mapId, int mode = 0)
    {
        Level::multiplayer = mode;
        Level::SetMap(mapId);
        // The room's job, in online play.
        Level::dest_city = 2, Level::cargo_id = 3, Level::reward = 5000;
        MainGameplay& main = Start();
        RunFrames(200, [&] { return main.doneOnce && !main.transition->ActiveSelf(); });
        EXPECT_FALSE(main.transition->ActiveSelf()) << "the opening cover is still there";
        return main;
    }

    // Runs frames until the condition holds or the frames are spent; true when it held.
    bool RunFrames(int budget, const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < budget && !condition(); ++frame) RunFrame();
        return condition();
    }

    // Enters a switch zone's target and runs the whole switch; `underWay` runs once the task has
    // begun, before the new map is there. True when the switch ran and ended.
    bool SwitchTo(MainGameplay& main, const std::string& mapId, int entry, const std::function<void()>& underWay = {})
    {
        main.BeginSwitchMap(mapId, entry);
        if (!main.switching_map) return false;
        if (!RunFrames(SwitchFrameBudget, [&] { return main.switchmap_running; })) return false;
        if (underWay) underWay();
        return RunFrames(SwitchFrameBudget, [&] { return !main.switchmap_running; });
    }

    static RigidBody& BodyOf(const SceneObject& object) { return *object.GetComponent<RigidBody>(); }

    static const Transform& Entry(const MainGameplay& main, int entry)
    {
        return main.map->enter_spawn_points.at(static_cast<size_t>(entry))->transform();
    }

    static void ExpectAlong(Vector3 actual, Vector3 expected, float tolerance, const std::string& what)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }
};
