// The render world's list of light projectors and what each view is handed, without a window:
// the state game tests read in place of the picture.

#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ProjectorTest : public ::testing::Test {
protected:
    // The engine member is built before SetUp runs, so the camera lands in this test's own world.
    // The tag is what lets the tests reach it later through Camera::Main().
    void SetUp() override { MakeCamera("camera", Vector3::zero).Owner().tag = "MainCamera"; }

    static Projector& AddProjector(std::string name, Vector3 position)
    {
        SceneObject& object = SceneObject::Create(std::move(name));
        object.transform().SetPosition(position);
        return object.AddComponent<Projector>();
    }

    static bool Listed(const Projector& projector)
    {
        // Compares addresses, so lamps that share a name are not mistaken for each other.
        const auto& list = RenderWorld::Current().Projectors();
        return std::find(list.begin(), list.end(), &projector) != list.end();
    }

    // View 0 belongs to the fixture's one camera. A frame has to run first, and the list shows
    // what that frame chose, not what was changed after it.
    static const std::vector<const Projector*>& DrawnLastFrame() { return RenderWorld::Current().LastFrameViews().at(0).projectors; }

    Engine engine;
};

TEST_F(ProjectorTest, EnablingAndDisablingItOrItsObjectChangesTheList)
{
    Projector& lamp = AddProjector("lamp", {0, 1, 5});
    EXPECT_TRUE(Listed(lamp));
    engine.RunFrame();
    EXPECT_EQ(DrawnLastFrame(), std::vector<const Projector*>{&lamp});

    lamp.SetEnabled(false);
    EXPECT_FALSE(Listed(lamp));
    engine.RunFrame();
    EXPECT_TRUE(DrawnLastFrame().empty());

    lamp.SetEnabled(true);
    lamp.Owner().SetActive(false);
    EXPECT_FALSE(Listed(lamp));
    // The component itself stayed enabled while its object was inactive, so waking the object is
    // enough to list it again.
    lamp.Owner().SetActive(true);
    EXPECT_TRUE(Listed(lamp));

    Destroy(&lamp.Owner());
    engine.RunFrame();
    EXPECT_TRUE(RenderWorld::Current().Projectors().empty());
}

TEST_F(ProjectorTest, BeyondFourAViewGetsTheNearestToItsCameraAndOneLineSaysSoOnce)
{
    std::vector<Projector*> lamps;
    for (float distance : {30.0f, 5.0f, 50.0f, 10.0f, 20.0f}) lamps.push_back(&AddProjector("lamp", {0, 0, distance}));
    ScopedLogCapture log;
    engine.RunFrames(3);
    // From the origin the distances 5, 10, 20 and 30 are kept, nearest first, and lamps[2] at 50
    // is dropped.
    EXPECT_EQ(DrawnLastFrame(), (std::vector<const Projector*>{lamps[1], lamps[3], lamps[4], lamps[0]}));
    const std::string line = "light projectors enabled";
    const size_t first = log.Text().find(line);
    ASSERT_NE(first, std::string::npos) << log.Text();
    // Three frames ran over the limit, so a second match would mean the line is repeated from
    // frame to frame.
    EXPECT_EQ(log.Text().find(line, first + 1), std::string::npos) << log.Text();

    // The camera moves on and the far end of the row comes into the four.
    Camera::Main()->transform().SetPosition({0, 0, 60});
    engine.RunFrame();
    // From z 60 the lamps are 10, 30, 40 and 50 away in this order; lamps[1] at z 5 is now 55 away
    // and drops out.
    EXPECT_EQ(DrawnLastFrame(), (std::vector<const Projector*>{lamps[2], lamps[0], lamps[4], lamps[3]}));
}

}  // namespace
