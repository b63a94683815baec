// The HUD's minimap in a real (offscreen) window on the game's own content: the truck marker, and
// once a job is coupled, the route leaving it. Checked for what a player must see, not for exact
// pixels. WINDOW_TEST_KEEP=<folder> keeps the pictures.
#include "tests/career/DriveWindowFixture.h"
#include "tests/support/PictureChecks.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Minimap.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

class MinimapWindowTest : public DriveWindowTest {
protected:
    MinimapWindowTest() : DriveWindowTest("minimap", Width, Height) {}
};

// Pixels of the rectangle within a small distance of the colour.
int PixelsNear(const Texture& frame, ui::PixelRect rect, Color wanted)
{
    int count = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const Color32 c = picture::At(frame, x, y);
            const float dr = c.r / 255.0f - wanted.r, dg = c.g / 255.0f - wanted.g, db = c.b / 255.0f - wanted.b;
            if (dr * dr + dg * dg + db * db < 0.02f) ++count;
        }
    }
    return count;
}

TEST_F(MinimapWindowTest, TheHudMapShowsTheTruckAndOnceCoupledTheRouteAwayFromIt)
{
    MainGameplay* found = StartQuietDrive();
    ASSERT_NE(found, nullptr) << "no drive";
    MainGameplay& main = *found;
    Minimap& minimap = *main.minimap;
    const ui::PixelRect map = minimap.minimap_picture->ScreenRect();
    ASSERT_FALSE(map.Empty());
    const Color route = minimap.line_renderer_mat->color;
    const Color truckMarker{1, 0.85f, 0.1f, 1};

    const auto before = Keep(CaptureFrame(), "drive");
    ASSERT_TRUE(before);
    EXPECT_GT(PixelsNear(*before, map, truckMarker), 20) << "the truck marker";
    EXPECT_EQ(PixelsNear(*before, map, route), 0) << "no route without a job";

    // A job two links away, coupled as the hitch does it.
    const City& start = *main.cities.at(0);
    Job& job = SceneObject::Create("TestJob").AddComponent<Job>();
    job.company = start.companies.at(0);
    job.dest_city_id = start.near_cities_dist_2.at(0);
    job.dest_company_id = 0;
    job.reward = 1000;
    job.distance = 900;
    main.TakeJob(job);
    main.UpdateDashbaord();
    RunUnscaled(0.3f);
    const auto after = Keep(CaptureFrame(), "route");
    ASSERT_TRUE(after);
    EXPECT_GT(PixelsNear(*after, map, route), 200) << "the route is drawn on the minimap";
    EXPECT_GT(PixelsNear(*after, map, truckMarker), 20) << "the truck marker stays on top";
    const ui::PixelRect world{Width / 4, 0, Width / 2, Height / 2};
    EXPECT_LT(PixelsNear(*after, world, route), 50) << "the main camera does not draw the route";
}

} // namespace
