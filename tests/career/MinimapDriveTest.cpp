// The minimap's route on a drive with the game's own content and road mesh: redrawn for the
// running job, removed when the job ends, and in a whole job on scripted input, drawn over the
// roads of every map it crosses.
#include "tests/career/DriveLoopFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/MapNames.h"
#include "career/Minimap.h"
#include "career/UIJob.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Polyline.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"
#include "tools/worldgen/RoadNetwork.h"
#include "truck/CamFixed.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Gone, or on its way out at the end of the frame.
bool Gone(const Ref<Polyline>& line) { return !line || line->Owner().IsDestroyPending(); }

// The first three tests work on a job built by hand with MakeJob and call the dashboard directly.
// The last one takes its job from the board and couples the trailer by driving, so it reaches the
// same route through the player's own steps.
class MinimapDriveTest : public DriveLoopTest {
protected:
    Minimap& TheMinimap() const { return *main_->minimap; }

    // Offered by the start city's first company, delivered to the company of the ids given.
    Job& MakeJob(int destCity, int destCompany)
    {
        // The start is fixed at company 0 of city 0, so ids (0, 1) make a job between two
        // companies of the same city.
        Job& job = SceneObject::Create("TestJob").AddComponent<Job>();
        job.company = main_->cities[0]->companies[0];
        job.job_cargo = 0;
        job.dest_city_id = destCity;
        job.dest_company_id = destCompany;
        job.reward = 1000;
        job.distance = 500;
        job.job_type = Job::JobType::Regular;
        return job;
    }

    // What the coupling does for the route: the dashboard and its route.
    void TakeAndCouple(Job& job)
    {
        // The order matters: TakeJob makes this the running job and puts the mark at the pick-up,
        // and the dashboard update then draws the line for that running job.
        main_->TakeJob(job);
        main_->UpdateDashbaord();
    }
};

TEST_F(MinimapDriveTest, RecalculatingRedrawsForTheRunningJobAndOnlyForOne)
{
    MainGameplay& game = Start();
    Minimap& minimap = TheMinimap();
    const Company& destination = *game.cities[0]->companies[1];

    // Without a job: the old line stays.
    minimap.NewDestination({0, 0, 0}, {10, 0, 10}, false);
    // A held reference lets the checks tell a line that was kept from one that was replaced by an
    // equal line.
    const Ref<Polyline> old = minimap.myLine;
    game.RecalculateMinimap(true);
    EXPECT_EQ(minimap.myLine, old);
    EXPECT_FALSE(Gone(old));

    // City 0, company 1 is the same company as destination above, so its unload point is where the
    // route has to end.
    TakeAndCouple(MakeJob(0, 1));
    const Vector3 unload = destination.unload_point->transform().Position();
    struct Case {
        bool mapPause;
        float size;
    };
    // The map pause zooms the camera out to 25690.1, normal driving uses 500. The order counts,
    // because the 500 left by the last case is what the restored job's check further down relies
    // on.
    for (const Case& c : {Case{true, 25690.1f}, Case{false, 500}}) {
        // In the first pass this is the line drawn by the coupling, in the second the one drawn by
        // the first pass, so both redraws have an old line to remove.
        const Ref<Polyline> before = minimap.myLine;
        game.RecalculateMinimap(c.mapPause);
        ASSERT_TRUE(minimap.myLine);
        EXPECT_NE(minimap.myLine, before);
        EXPECT_TRUE(Gone(before)) << "removed before the redraw";
        EXPECT_EQ(minimap.unused_top_isometric_camera->orthographicSize, c.size);
        const Vector3 end = minimap.myLine->points.back();
        // The route ends at the unload point's x and z, but at a fixed height of 1002, whatever
        // the height of the ground there.
        EXPECT_EQ(end, (Vector3{unload.x, 1002, unload.z}));
        EXPECT_GE(minimap.myLine->points.size(), 2u) << "a route over the roads";
    }

    // A restored job whose company is beyond its city's: nothing drawn or removed, one log line.
    const Ref<Polyline> kept = minimap.myLine;
    // Valid company ids run from 0 to size - 1, so the size itself is the first id out of range.
    game.current_job->dest_company_id = static_cast<int>(game.cities[0]->companies.size());
    // The capture has to exist before the call whose log line it is to hold.
    ScopedLogCapture log;
    game.RecalculateMinimap(true);
    EXPECT_EQ(minimap.myLine, kept);
    EXPECT_FALSE(Gone(kept));
    // The call asked for the map pause, which would have set 25690.1. A size still at 500 shows
    // that it gave up before touching the camera.
    EXPECT_EQ(minimap.unused_top_isometric_camera->orthographicSize, 500);
    EXPECT_TRUE(log.Contains("no route")) << log.Text();
}

TEST_F(MinimapDriveTest, TheLineAndTheMarkGoWhenTheJobEnds)
{
    MainGameplay& game = Start();
    Minimap& minimap = TheMinimap();
    EXPECT_FALSE(minimap.trailer_pickup->ActiveSelf()) << "hidden at the start";
    struct Case {
        const char* how;
        // A plain function pointer is enough, since the lambdas capture nothing and get the game
        // as their argument.
        void (*end)(MainGameplay&);
        bool markHidden;
    };
    const Case cases[] = {
        {"delivered", [](MainGameplay& g) { g.JobComplete(false); }, true},
        {"auto-parked", [](MainGameplay& g) { g.AutoPark(); }, true},
        {"cancelled", [](MainGameplay& g) { g.CancelJob(true); }, true},
        {"failed", [](MainGameplay& g) { g.JobFailed(); }, true},
    };
    // All four endings run in one game, one after another, so each pass has to leave no job, line
    // or open panel behind for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Job& job = MakeJob(0, 1);
        main_->TakeJob(job);
        // Before the coupling the mark stands over the company's trailer spawn, not over the
        // destination.
        const Vector3 spawn = job.company->trailer_spawn->transform().Position();
        ASSERT_TRUE(minimap.trailer_pickup->ActiveSelf());
        EXPECT_EQ(minimap.trailer_pickup->transform().Position(), (Vector3{spawn.x, 1004, spawn.z})) << "at the pick-up";
        main_->UpdateDashbaord();
        ASSERT_TRUE(minimap.myLine);
        const Ref<Polyline> line = minimap.myLine;
        c.end(game);
        EXPECT_TRUE(Gone(line));
        EXPECT_FALSE(minimap.myLine);
        EXPECT_EQ(!minimap.trailer_pickup->ActiveSelf(), c.markHidden);
        // Destruction takes effect at the end of the frame. The line therefore counts as gone
        // right after the job ends, but a search by its path comes back empty only once a frame
        // has run.
        RunFrame();
        EXPECT_EQ(SceneObject::Find("Minimap/MinimapLine"), nullptr);
        if (game.Panel_JobDone && game.Panel_JobDone->active) game.Panel_JobDone->Hide(true);
    }
}

TEST_F(MinimapDriveTest, TheMinimapCameraAloneSeesTheRouteAndTheMarkers)
{
    MainGameplay& game = Start();
    Minimap& minimap = TheMinimap();
    const Camera* main = Camera::Main();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(minimap.minimap_camera);
    const Camera* own = minimap.minimap_camera->Owner().GetComponent<Camera>();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(main->DrawsLayer(Minimap::LineLayer));
    EXPECT_TRUE(own->DrawsLayer(Minimap::LineLayer));
    ASSERT_TRUE(own->targetTexture) << "it draws into the HUD's picture";
    ASSERT_TRUE(minimap.minimap_picture);
    // Camera and picture must share one texture: what the camera renders shows in the HUD only
    // through it.
    EXPECT_EQ(minimap.minimap_picture->texture, own->targetTexture);
    EXPECT_EQ(minimap.trailer_pickup->layer, Minimap::LineLayer);
    // The heights are stacked: line at 1002, mark at 1004, truck at 1005. Seen from above, the
    // truck covers the mark and the mark covers the line.
    EXPECT_EQ(minimap.trailer_pickup->transform().Position().y, 1004);
    EXPECT_EQ(minimap.gps_truck->transform().Position().y, 1005);
    EXPECT_FALSE(minimap.map_transform->Children().empty()) << "the road nodes";
    TakeAndCouple(MakeJob(0, 1));
    ASSERT_TRUE(minimap.myLine);
    EXPECT_EQ(minimap.myLine->Owner().layer, Minimap::LineLayer);
    (void)game;
}

// The world index's links: their maps and the places they join.
struct WorldLink {
    // The name goes behind "Maps/" to give the scene to load; the ends are place ids, compared
    // with a job's dest_city_id.
    std::string map;
    std::vector<int> ends;
};

std::vector<WorldLink> WorldLinks()
{
    std::ifstream in(std::string(GAME_GENERATED_CONTENT_DIR) + "/data/world.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // throw. The list then stays empty, and the caller asserts that it is not.
    const nlohmann::json world = nlohmann::json::parse(in, nullptr, false);
    std::vector<WorldLink> links;
    if (world.is_discarded()) return links;
    for (const nlohmann::json& link : world["links"]) links.push_back({link["map"].get<std::string>(), link["ends"].get<std::vector<int>>()});
    return links;
}

// A road tile keeps its collider on its child "Surface".
std::string SurfaceName(const SceneObject& colliderObject)
{
    // A root object has no parent, so even one called "Surface" keeps its own name.
    const Transform* parent = colliderObject.transform().Parent();
    if (colliderObject.name == "Surface" && parent) return parent->Owner().name;
    return colliderObject.name;
}

// Yards, forecourts and parking are painted on the ground, with no collider of their own: the
// ground's ray finds them by their unit boxes.
std::vector<const Transform*> DrivablePatches(Scene& map)
{
    std::vector<const Transform*> patches;
    for (SceneObject* root : map.RootObjects()) {
        root->VisitTree([&](SceneObject& object) {
            // Objects with a collider are left out because the ray hits them directly, and
            // inactive ones because they are not part of the map as it stands.
            if (object.ActiveInHierarchy() && RoadNetwork::IsDrivable(object.name) && !object.GetComponent<Collider>())
                patches.push_back(&object.transform());
        });
    }
    return patches;
}

bool OverDrivableGround(Vector3 point, const std::vector<const Transform*>& patches)
{
    // The point's own height, up at the line, is ignored: the ray runs from y 300 down to -300. It
    // collects all hits, not just the nearest, so a roof or bridge above a road does not hide the
    // road.
    for (const RaycastHit& hit : Physics::RaycastAll({point.x, 300, point.z}, {0, -1, 0}, 600, AllLayers, QueryTriggers::Ignore)) {
        if (!hit.collider) continue;
        if (RoadNetwork::IsDrivable(SurfaceName(hit.collider->Owner()))) return true;
        const Vector3 ground = hit.point;
        for (const Transform* patch : patches) {
            // The patch's own height is used, so only x and z decide. In local space the box
            // reaches 0.5 to each side: a patch scaled to 20 by 10 m covers 10 m and 5 m from its
            // centre.
            const Vector3 local = patch->InverseTransformPoint({ground.x, patch->Position().y, ground.z});
            if (std::abs(local.x) <= 0.5f && std::abs(local.z) <= 0.5f) return true;
        }
    }
    return false;
}

// Every 10 m along the line, from its first point to its last.
std::vector<Vector3> Samples(const std::vector<Vector3>& points)
{
    std::vector<Vector3> samples;
    // The distance into the next segment at which its first sample falls, which keeps the spacing
    // even across corners. With segments of 25 and 12 m, the first gives samples at 0, 10 and 20
    // and carries 30 - 25 = 5; the second gives one at 5, which is 30 m along the line.
    float carried = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vector3 from = points[i - 1], to = points[i];
        const float length = Vector3::Distance(from, to);
        float along = carried;
        // A segment of zero length never enters the loop, so there is no division by zero, and the
        // carried distance passes on unchanged.
        for (; along < length; along += 10) samples.push_back(from + (to - from) * (along / length));
        carried = along - length;
    }
    // The end is added whatever its distance from the sample before it, so the destination itself
    // is tested too.
    if (!points.empty()) samples.push_back(points.back());
    return samples;
}

TEST_F(MinimapDriveTest, AJobTwoLinksAwayIsRoutedOverTheRoadsOfEveryMapItCrosses)
{
    Level::SetLevel(2); // the board's rows go two links away from this level on
    MainGameplay& main = StartDrive();
    ASSERT_TRUE(RunUntil(2, [&] { return main.engine_on && !main.ignited_engine; }));
    Minimap& minimap = TheMinimap();
    Vehicle& truck = *main.vehicle;
    const City& amsterdam = *main.cities.at(0);
    // The search for maps below starts from place 0, so id 0 has to be the city the drive starts
    // in.
    ASSERT_EQ(MapNames::GetMapName("0"), "Cities/Amsterdam");

    OpenJobBoard(main, amsterdam.companies.at(0)->transform());
    // A fatal assertion inside a helper only leaves the helper, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    ASSERT_FALSE(main.mediumJobs.empty());
    // mediumJobs holds indices into ui_jobs, not the jobs themselves.
    UIJob& row = *main.ui_jobs.at(static_cast<size_t>(main.mediumJobs[0]));
    ASSERT_TRUE(row.job);
    Job& job = *row.job;
    const std::vector<int>& ringTwo = amsterdam.near_cities_dist_2;
    ASSERT_NE(std::ranges::find(ringTwo, job.dest_city_id), ringTwo.end()) << "city " << job.dest_city_id;
    const Transform* take = row.Owner().transform().Find("Take");
    ASSERT_NE(take, nullptr);
    Tap(*take->Owner().GetComponent<ui::Widget>(), 1);
    ASSERT_EQ(main.current_job.Get(), &job) << "the job was not taken";
    Trailer& trailer = *main.spawned_trailer->GetComponent<Trailer>();
    const Vector3 waiting = trailer.transform().Position();
    ASSERT_TRUE(minimap.trailer_pickup->ActiveSelf());
    // Only x and z are compared, as the mark hangs at its own fixed height far above the trailer.
    EXPECT_LT(Vector2::Distance(minimap.trailer_pickup->transform().Position().XZ(), waiting.XZ()), 1.0f) << "marked at the trailer";

    CoupleByReversing(truck, trailer);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(main.current_point_unload) << "coupling marks the destination";
    const Vector3 unload = main.current_point_unload->transform().Position();
    EXPECT_EQ(minimap.trailer_pickup->transform().Position(), (Vector3{unload.x, 1004, unload.z})) << "moved to the destination";
    EXPECT_TRUE(minimap.trailer_pickup->ActiveSelf());
    ASSERT_TRUE(minimap.myLine);
    // A line alone does not show that the path gets all the way to the unload point, so its status
    // is checked as well.
    EXPECT_EQ(minimap.nav_path.status, NavMeshPathStatus::Complete);
    const std::vector<Vector3> samples = Samples(minimap.myLine->points);
    // More than 100 samples at 10 m each means at least 990 m of line.
    ASSERT_GT(samples.size(), 100u) << "two links of road";

    // Every map the route can cross: both ends, the places next to both, and the links of all of them.
    std::set<int> places{0, job.dest_city_id};
    const std::vector<WorldLink> links = WorldLinks();
    ASSERT_FALSE(links.empty());
    const auto joins = [](const WorldLink& link, int place) { return std::ranges::find(link.ends, place) != link.ends.end(); };
    for (const WorldLink& first : links) {
        for (const WorldLink& second : links) {
            // The first link must touch the start and the second the destination; an end they
            // share is a place between. With links {0, 3} and {3, 7} and destination 7, place 3 is
            // added. Repeats do no harm in a set.
            if (!joins(first, 0) || !joins(second, job.dest_city_id)) continue;
            for (int middle : first.ends) {
                if (joins(second, middle)) places.insert(middle);
            }
        }
    }
    std::vector<std::string> maps;
    for (int place : places) maps.push_back(MapNames::GetMapName(std::to_string(place)));
    for (const WorldLink& link : links) {
        // One end among the places is enough, so links leading away from the route are checked
        // too. That costs time but misses no map.
        if (std::ranges::any_of(link.ends, [&](int end) { return places.contains(end); })) maps.push_back(link.map);
    }
    // Each map holds only part of the route, so a sample counts once any map covers it, and the
    // verdict waits until all have been tried.
    std::vector<bool> covered(samples.size(), false);
    for (const std::string& map : maps) {
        const std::string scene = "Maps/" + map;
        // Maps the running drive already has loaded must stay loaded, so only those loaded here
        // are unloaded again.
        const bool wasLoaded = Scenes::Find(scene) != nullptr;
        if (!wasLoaded) {
            ASSERT_TRUE(Scenes::Load(scene, LoadSceneMode::Additive)) << scene;
        }
        // The rays are cast before a frame has run, so the new map's colliders have to be brought
        // to their places first.
        Physics::SyncTransforms();
        Scene* loaded = Scenes::Find(scene);
        ASSERT_NE(loaded, nullptr) << scene;
        // These point into the loaded map, so they are used up before it is unloaded and gathered
        // anew for each map.
        const std::vector<const Transform*> patches = DrivablePatches(*loaded);
        // Samples already covered skip the ray cast.
        for (size_t i = 0; i < samples.size(); ++i) covered[i] = covered[i] || OverDrivableGround(samples[i], patches);
        if (!wasLoaded) {
            ASSERT_TRUE(Scenes::Unload(scene)) << scene;
        }
        RunFrame();
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_TRUE(covered[i]) << "point " << i << " of " << samples.size() << " at (" << samples[i].x << ", " << samples[i].z
                                << ") lies over no road, yard or forecourt";
    }

    // The destination's map, the rig in its bay, and the auto-park.
    const std::string destination = "Maps/" + MapNames::GetMapName(std::to_string(job.dest_city_id));
    // Unless the drive itself had it loaded, the loop above has unloaded this map again.
    ASSERT_TRUE(Scenes::Load(destination, LoadSceneMode::Additive));
    RunFrame();
    const Transform& bay = main.current_point_unload->transform();
    // Short of the bay's marks, where a player asks for the auto-park.
    MoveRig(truck, trailer, bay.Position() + bay.Forward() * 8, bay.EulerAngles().y);
    ASSERT_TRUE(RunUntil(2, [&] { return main.Panel_AutoPark->active; })) << "no auto-park offered by the bay";
    // The job must still be running here, or the tap on the button below would not be what
    // delivers it.
    ASSERT_TRUE(main.current_job) << "parked in the bay by hand";
    RunFor(0.5f);
    const Transform* park = main.Panel_AutoPark->Owner().transform().Find("btn_autopark");
    ASSERT_NE(park, nullptr);
    Tap(*park->Owner().GetComponent<ui::Widget>(), 0);
    ASSERT_FALSE(main.current_job) << "not delivered";
    EXPECT_FALSE(minimap.myLine);
    EXPECT_EQ(SceneObject::Find("Minimap/MinimapLine"), nullptr);
    EXPECT_FALSE(minimap.trailer_pickup->ActiveSelf());
}

} // namespace
