/*
 * Checks what each quality tier does to a running drive. Most tests start a drive with a tier that
 * applies nothing, then store a tier with its two settings and have the drive apply it again.
 * Snapshot reads the resulting state from the camera, sun, sky and global settings, and Expected
 * works out from the Rows table what it should be. Restore puts the starting state back between
 * combinations, because a tier leaves some values as it finds them. Other tests check the log line
 * and which objects the camera's view really contains.
 */
#include "tests/career/DriveStartFixture.h"

#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "career/Map.h"
#include "truck/CameraController.h"
#include "truck/Vehicle.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int ParisMapId = 14;

// What a tier may change, read back from the drive.
struct RenderState {
    float farClip = 0;
    // One limit for each layer, in metres. Zero sets no limit of its own: such a layer is drawn as
    // far as the far clip reaches.
    std::array<float, LayerCount> distances{};
    bool fog = false;
    ShadowMode sunShadows = ShadowMode::None;
    int level = 0;
    int samples = 0;
    Vector3 skyScale;
};

// The controller's field is not the camera itself, but another component on the same object.
Camera& MainCameraOf(MainGameplay& main) { return *main.main_camera->Owner().GetComponent<Camera>(); }
Light& SunOf(MainGameplay& main) { return *main.sun_light->GetComponent<Light>(); }

// Copies the values, so a snapshot stays as it was when a tier later changes the drive. Fog, level
// and samples are global, not part of the drive.
RenderState Snapshot(MainGameplay& main)
{
    RenderState state;
    Camera& camera = MainCameraOf(main);
    state.farClip = camera.farClip;
    state.distances = camera.layerCullDistances;
    state.fog = RenderSettings::Current().fog;
    state.sunShadows = SunOf(main).shadows;
    state.level = QualitySettings::Level();
    state.samples = QualitySettings::AntialiasingSamples();
    state.skyScale = main.sky_transform->transform().LocalScale();
    return state;
}

void Restore(MainGameplay& main, const RenderState& state)
{
    Camera& camera = MainCameraOf(main);
    camera.farClip = state.farClip;
    camera.layerCullDistances = state.distances;
    RenderSettings::Current().fog = state.fog;
    SunOf(main).shadows = state.sunShadows;
    // The level goes first because setting it also sets the samples. In the other order the level
    // would replace the samples just restored.
    QualitySettings::SetLevel(state.level);
    QualitySettings::SetAntialiasingSamples(state.samples);
    main.sky_transform->transform().SetLocalScale(state.skyScale);
}

// Text for failure messages only. Distances are cut to whole metres, while ExpectSame compares
// them in full.
std::string Describe(const RenderState& s)
{
    std::string text = "far " + std::to_string(s.farClip) + " fog " + std::to_string(s.fog) + " shadows " +
                       std::to_string(static_cast<int>(s.sunShadows)) + " level " + std::to_string(s.level) +
                       " samples " + std::to_string(s.samples) + " sky " + std::to_string(s.skyScale.x) + "," +
                       std::to_string(s.skyScale.y) + "," + std::to_string(s.skyScale.z) + " layers";
    for (float d : s.distances) text += " " + std::to_string(static_cast<int>(d));
    return text;
}

// Floats are compared exactly on purpose: the expected values are whole numbers that a float holds
// without loss.
void ExpectSame(const RenderState& actual, const RenderState& expected)
{
    EXPECT_EQ(actual.farClip, expected.farClip);
    EXPECT_EQ(actual.distances, expected.distances);
    EXPECT_EQ(actual.fog, expected.fog);
    EXPECT_EQ(actual.sunShadows, expected.sunShadows);
    EXPECT_EQ(actual.level, expected.level);
    EXPECT_EQ(actual.samples, expected.samples);
    EXPECT_EQ(actual.skyScale.x, expected.skyScale.x);
    EXPECT_EQ(actual.skyScale.y, expected.skyScale.y);
    EXPECT_EQ(actual.skyScale.z, expected.skyScale.z);
}

// The tier table as the players' devices get it.
struct TierRow {
    int tier;
    // All in metres. Expected assigns each column to its layer number.
    float farClip, buildings, traffic, vegetation, streetObjects, decals, roads;
    bool fogOff;
    bool shadowsOff;       // forced to none whatever "shadowshigh" says
    bool settingsChoose;   // "shadowshigh" 1 gives hard shadows, "antialiasing" picks 2 or 0 samples
    // Decides the result only in rows where the settings don't choose. Tiers 2 and 3 replace it
    // with 2 or 0.
    int samplesOfLevel;    // what the quality level alone would leave
};

// Rows are found by their first column, not by position. Tiers -1 and 0 differ only in buildings,
// traffic and vegetation. Fog goes off at both ends of the range, in tiers -1, 0 and 3, and is
// left alone in tiers 1 and 2.
constexpr TierRow Rows[] = {
    {-1, 300, 80, 80, 50, 100, 100, 150, true, true, false, 0},
    {0, 300, 120, 100, 80, 100, 100, 150, true, true, false, 0},
    {1, 500, 150, 120, 100, 100, 100, 180, false, true, false, 0},
    {2, 800, 220, 150, 125, 100, 100, 220, false, false, true, 2},
    {3, 1000, 250, 180, 150, 150, 100, 300, true, false, true, 4},
};

const TierRow* RowOf(int tier)
{
    for (const TierRow& row : Rows)
        if (row.tier == tier) return &row;
    // Null stands for a tier without a row, which must change nothing.
    return nullptr;
}

RenderState Expected(const RenderState& scene, int tier, bool shadowsHigh, bool antialiasing)
{
    const TierRow* row = RowOf(tier);
    // Outside the table the two settings have no effect either: the state must equal the one
    // before.
    if (!row) return scene;
    // Begins from an empty state, not from the scene's. Layers not named below are therefore
    // expected at 0, even if the scene had given them a limit.
    RenderState state;
    state.farClip = row->farClip;
    // Layers 4 and 24 stop at 200 m in each tier of the table, so they have no column.
    state.distances[4] = 200;
    state.distances[24] = 200;
    state.distances[11] = row->traffic;
    state.distances[14] = row->buildings;
    state.distances[15] = row->streetObjects;
    state.distances[16] = row->vegetation;
    state.distances[17] = row->roads;
    state.distances[27] = row->decals;
    // A tier can turn fog off but not on: without fog in the scene, tiers 1 and 2 leave it off.
    state.fog = row->fogOff ? false : scene.fog;
    state.sunShadows = row->shadowsOff ? ShadowMode::None : scene.sunShadows;
    // Tiers start at -1 and levels at 0.
    state.level = tier + 1;
    state.samples = row->samplesOfLevel;
    // Switching "shadowshigh" on forces hard shadows, while switching it off leaves the scene's
    // choice. So tier 2 with the setting at 0 keeps hard shadows in a scene that has them.
    if (row->settingsChoose) {
        if (shadowsHigh) state.sunShadows = ShadowMode::Hard;
        state.samples = antialiasing ? 2 : 0;
    }
    // The sky is scaled with the far clip and stays 80 below it: 220 for a far clip of 300, 920
    // for 1000.
    const float sky = row->farClip - 80;
    state.skyScale = {sky, sky, sky};
    return state;
}

class QualityTierTest : public DriveStartTest {
protected:
    // A drive whose stored tier applies nothing, so what it leaves is the scene's own state.
    MainGameplay& StartUntiered()
    {
        // Has to be stored before the start, because a starting drive applies the tier it finds.
        // -2 lies just below the lowest tier.
        Level::SetDeviceRange(-2);
        return Start();
    }

    // Stores all three values before DeviceRange reads them. Calling it again on the same drive
    // lets one test go through many combinations without a restart.
    void Apply(MainGameplay& main, int tier, bool shadowsHigh, bool antialiasing)
    {
        Level::SetDeviceRange(tier);
        Level::SetShadowsHigh(shadowsHigh ? 1 : 0);
        Level::SetAntialiasing(antialiasing ? 1 : 0);
        main.DeviceRange();
    }
};

} // namespace

TEST_F(QualityTierTest, EachTierSetsTheRenderStateOfItsRowAndOthersLeaveTheScenesOwn)
{
    MainGameplay& main = StartUntiered();
    const RenderState scene = Snapshot(main);
    // The scene's own look, which the tiers start from.
    EXPECT_TRUE(scene.fog);
    EXPECT_EQ(scene.sunShadows, ShadowMode::Hard);
    EXPECT_EQ(scene.farClip, 1500);
    EXPECT_EQ(scene.skyScale.x, 1);

    // With the scene's hard sun shadows, and with a sun the scene left without, so that
    // "shadowshigh" shows whether it turns them on or leaves them.
    for (ShadowMode sceneShadows : {ShadowMode::Hard, ShadowMode::None}) {
        RenderState start = scene;
        start.sunShadows = sceneShadows;
        // Runs one tier past each end of the table. With two settings and two kinds of scene
        // shadows this makes 7 * 2 * 2 * 2 = 56 combinations.
        for (int tier = -2; tier <= 4; ++tier) {
            for (bool shadowsHigh : {false, true}) {
                for (bool antialiasing : {false, true}) {
                    SCOPED_TRACE("tier " + std::to_string(tier) + " shadowshigh " + std::to_string(shadowsHigh) +
                                 " antialiasing " + std::to_string(antialiasing) + " scene shadows " +
                                 std::to_string(static_cast<int>(sceneShadows)));
                    // Needed before each combination. Tier 0 turns the fog off and tier 1 leaves
                    // it as found, so without this tier 1 would show what tier 0 left.
                    Restore(main, start);
                    Apply(main, tier, shadowsHigh, antialiasing);
                    const RenderState actual = Snapshot(main);
                    // Adds the whole state to a failure's message, not just the value that
                    // differs.
                    SCOPED_TRACE(Describe(actual));
                    ExpectSame(actual, Expected(start, tier, shadowsHigh, antialiasing));
                }
            }
        }
    }
}

TEST_F(QualityTierTest, TheHighTiersSamplesAreSetAfterTheLevelSoTheLevelNeverOverridesThem)
{
    MainGameplay& main = StartUntiered();
    struct Case {
        int tier;
        bool antialiasing;
        int samples;
    };
    // Levels 3 and 4 alone would leave 2 and 4 samples.
    for (const Case c : {Case{2, false, 0}, Case{3, false, 0}, Case{3, true, 2}}) {
        SCOPED_TRACE(c.tier);
        // 8 is a count that no tier gives, so a tier that failed to set the samples would be
        // noticed.
        QualitySettings::SetAntialiasingSamples(8);
        Apply(main, c.tier, false, c.antialiasing);
        // Tier 3 with antialiasing shows the order: level 4 brings 4 samples, then the setting
        // brings them down to 2. The other way round, 4 would remain.
        EXPECT_EQ(QualitySettings::AntialiasingSamples(), c.samples);
    }
}

TEST_F(QualityTierTest, TheTierAppliedIsLoggedInOneLineAndAStoredTierOutsideTheRangeIsToo)
{
    struct Case {
        int tier;
        const char* said;
    };
    const Case cases[] = {
        {2, "quality tier 2: far clip 800 m, quality level 3, fog on, sun shadows on, antialiasing 2 samples"},
        {-1, "quality tier -1: far clip 300 m, quality level 0, fog off, sun shadows off, antialiasing 0 samples"},
        {7, "quality tier 7 is outside -1 to 3: nothing applied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        // Each case needs a drive of its own, because the line is checked as part of the start.
        // The tier is stored after the store is emptied, and the log is captured before the drive
        // starts.
        FreshStore();
        Level::SetDeviceRange(c.tier);
        ScopedLogCapture log;
        Start();
        EXPECT_TRUE(log.Contains(c.said)) << log.Text();
    }
}

namespace {

// Whether the camera would draw a small box on the layer at the distance straight ahead.
bool DrawsAhead(const Camera& camera, int layer, float metres)
{
    SceneObject& probe = SceneObject::Create("probe");
    probe.layer = layer;
    const Transform& eye = camera.transform();
    probe.transform().SetPosition(eye.Position() + eye.Forward() * metres);
    // Kept small because culling goes by the nearest point of the bounds: a large box centred at
    // 201 m could reach inside a limit of 200 m.
    probe.transform().SetLocalScale({0.2f, 0.2f, 0.2f});
    MeshRenderer& renderer = probe.AddComponent<MeshRenderer>();
    renderer.primitive = PrimitiveMesh::Box;
    // Builds only the list of what would be drawn, which is enough to look for the probe in.
    const CameraView view = RenderWorld::Current().BuildView(camera);
    const bool drawn = std::find(view.renderers.begin(), view.renderers.end(), &renderer) != view.renderers.end();
    // Removed only after the search, because the view holds pointers to renderers, and at once, so
    // that it isn't in the next probe's scene.
    DestroyNow(&probe);
    return drawn;
}

} // namespace

TEST_F(QualityTierTest, TheMainCameraDrawsEachLayerToTheTiersDistance)
{
    MainGameplay& main = StartUntiered();
    struct Case {
        const char* what;
        int layer;
        float metres;
        // Index 0 is tier -1, so a tier is looked up at tier + 1.
        std::array<bool, 5> drawnAtTier; // -1 to 3
    };
    // Each distance falls between the limits of two tiers. Buildings reach 120 m in tier 0 and 150
    // m in tier 1, so 140 m tells them apart. Layer 0 has no limit, so at 310 m the far clip of
    // 300 or 500 decides. Layer 4 is tried on both sides of its fixed 200 m.
    const Case cases[] = {
        {"a building at 140 m", 14, 140, {false, false, true, true, true}},
        {"a tree at 90 m", 16, 90, {false, false, true, true, true}},
        {"a layer-4 object at 199 m", 4, 199, {true, true, true, true, true}},
        {"a layer-4 object at 201 m", 4, 201, {false, false, false, false, false}},
        {"a layer-0 object at 310 m", 0, 310, {false, false, true, true, true}},
    };
    for (int tier = -1; tier <= 3; ++tier) {
        // No Restore is needed between these tiers: the far clip and all layer distances are set
        // anew by each of them.
        Apply(main, tier, false, true);
        for (const Case& c : cases) {
            EXPECT_EQ(DrawsAhead(MainCameraOf(main), c.layer, c.metres), c.drawnAtTier[static_cast<size_t>(tier + 1)])
                << c.what << " at tier " << tier;
        }
    }
}

namespace {

// How far along the view the nearest point of a renderer's bounds lies, as the culling measures it.
float NearestDepth(const Camera& camera, const MeshRenderer& renderer)
{
    // Treats the bounds as a sphere: depth of the centre less the length of the half-size. A
    // centre 90 m ahead with half-sizes 6, 8 and 0 gives 90 - 10 = 80, so a building centred
    // beyond the limit can still be drawn.
    const Bounds bounds = renderer.WorldBounds();
    return Vector3::Dot(bounds.center - camera.transform().Position(), camera.transform().Forward()) -
           bounds.extents.Magnitude();
}

bool IsPartOf(const SceneObject& object, const SceneObject& root)
{
    // Starts at the object itself, so the root counts as part of itself, then climbs until there
    // is no parent left.
    for (const Transform* at = &object.transform(); at; at = at->Parent())
        if (&at->Owner() == &root) return true;
    return false;
}

} // namespace

TEST_F(QualityTierTest, InParisTheLowestTierDrawsNoBuildingPast80MetresAndTheHighestDrawsThemPast200)
{
    struct Case {
        int tier;
        bool fog; // after the sky has run a while
    };
    for (const Case c : {Case{-1, false}, Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.tier);
        FreshStore();
        // Map and tier are read when the drive starts, so both are stored after the store is
        // emptied and before Start.
        Level::SetMap(std::to_string(ParisMapId));
        Level::SetDeviceRange(c.tier);
        MainGameplay& main = Start();
        ASSERT_TRUE(main.map);
        // Lets the sky update for thirty frames, so that a sky which turned the fog back on would
        // be caught.
        for (int i = 0; i < 30; ++i) RunFrame();
        EXPECT_EQ(RenderSettings::Current().fog, c.fog) << "the sky colours the fog but leaves whether there is any";

        const Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        const CameraView view = RenderWorld::Current().BuildView(*camera);
        float farthestBuilding = 0;
        int buildings = 0;
        bool truck = false;
        for (const MeshRenderer* renderer : view.renderers) {
            if (renderer->Owner().layer == 14) {
                ++buildings;
                farthestBuilding = std::max(farthestBuilding, NearestDepth(*camera, *renderer));
            }
            // Shows that the view really looks at the drive. Once a part of the truck is found,
            // the parents of further renderers are not searched.
            truck = truck || IsPartOf(renderer->Owner(), *main.tempVehicle);
        }
        EXPECT_TRUE(truck) << "the truck is in view";
        if (c.tier == -1) {
            EXPECT_LE(farthestBuilding, 80) << buildings << " buildings drawn";
        }
        // Tier 3 draws buildings up to 250 m, so at least one must have its nearest point past 200
        // m. Tier 1 has no distance check and is in the list for its fog.
        if (c.tier == 3) {
            EXPECT_GT(farthestBuilding, 200) << buildings << " buildings drawn";
        }
    }
}
