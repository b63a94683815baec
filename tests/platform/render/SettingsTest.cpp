/*
 * Checks the settings that shape a frame: fog, sky, quality level, enabled lights and the order of
 * overlays. Most of this state is reached through static calls and shared by the whole process, so
 * each test that touches it makes its own Engine first. Scene settings act by copying their values
 * into the current RenderSettings when their object becomes active, and the tests read the outcome
 * there without running a frame. Only the overlay test needs a frame, because its journal is
 * filled while drawing.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialAsset.h"
#include "platform/resources/ContentRoots.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SceneSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The expected value is the share of the surface's own colour that is left: 1 means no fog and 0
// means fog alone.
struct FogCase {
    const char* what;
    bool fog;
    FogMode mode;
    float distance;
    float expected;
};

class FogFactorTest : public ::testing::TestWithParam<FogCase> {};

TEST_P(FogFactorTest, TheSurfaceColourLeftAtADistance)
{
    // A local object, so the formula is tested without an engine or the current settings.
    RenderSettings settings;
    settings.fog = GetParam().fog;
    settings.fogMode = GetParam().mode;
    settings.fogStart = 100;
    settings.fogEnd = 300;
    settings.fogDensity = 0.01f;
    // Start 100, end 300 and density 0.01 serve all rows. Linear at 200 gives (300 - 200) / (300 -
    // 100) = 0.5; exponential at 100 gives exp(-(0.01 * 100)) = exp(-1); squared at 200 gives
    // exp(-(0.01 * 200)^2) = exp(-4). Linear results are held within 0 and 1, as the rows at 50
    // and 400 show.
    EXPECT_NEAR(settings.FogFactor(GetParam().distance), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FogFactorTest,
                         ::testing::Values(FogCase{"off", false, FogMode::Linear, 500, 1},
                                           FogCase{"linear before the start", true, FogMode::Linear, 50, 1},
                                           FogCase{"linear halfway", true, FogMode::Linear, 200, 0.5f},
                                           FogCase{"linear past the end", true, FogMode::Linear, 400, 0},
                                           FogCase{"exponential", true, FogMode::Exponential, 100, std::exp(-1.0f)},
                                           FogCase{"exponential squared", true, FogMode::ExponentialSquared, 200, std::exp(-4.0f)}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             // GoogleTest does not accept spaces in a test name.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(SceneSettingsTest, ASceneBringsItsFogAndAmbientLightWhenItComesAlive)
{
    Engine engine;
    SceneObject& object = SceneObject::Create("settings");
    // Kept inactive while the fields are filled in; on an active object the component would apply
    // its defaults as soon as it was added.
    object.SetActive(false);
    auto& scene = object.AddComponent<SceneSettings>();
    scene.fog = true;
    scene.fogColor = Color::gray;
    scene.fogMode = FogMode::Linear;
    scene.fogEnd = 250;
    scene.ambientColor = Color(0.3f, 0.3f, 0.4f);
    // Setting the fields alone changes nothing yet.
    EXPECT_FALSE(RenderSettings::Current().fog);
    object.SetActive(true);
    const RenderSettings& applied = RenderSettings::Current();
    EXPECT_TRUE(applied.fog);
    EXPECT_EQ(applied.fogColor, Color::gray);
    EXPECT_EQ(applied.fogMode, FogMode::Linear);
    EXPECT_EQ(applied.fogEnd, 250);
    EXPECT_EQ(applied.ambientColor, Color(0.3f, 0.3f, 0.4f));
}

TEST(SkyboxTest, AMaterialResourceGivesTheSkyItsColoursUntilASceneBringsNone)
{
    Engine engine;
    ContentRoots::Set({std::string(GAME_FIXTURES_DIR) + "/render"});
    const MaterialPtr dusk = MaterialAsset::Load("dusk_sky");
    ASSERT_NE(dusk, nullptr);
    EXPECT_EQ(dusk->name, "dusk_sky");
    // Compares pointers, so a second load must return the same material and not an equal copy.
    EXPECT_EQ(MaterialAsset::Load("dusk_sky"), dusk) << "one material per path";
    EXPECT_EQ(MaterialAsset::Load("no_such_sky"), nullptr);

    RenderSettings& settings = RenderSettings::Current();
    // Differ from the dusk colours, so the checks can tell whether the skybox or the plain
    // gradient answered.
    settings.skyHorizonColor = Color::white;
    settings.skyZenithColor = Color::black;
    settings.skybox = dusk;
    EXPECT_EQ(settings.SkyHorizon(), Color(0.9f, 0.5f, 0.2f));
    EXPECT_EQ(settings.SkyZenith(), Color(0.2f, 0.1f, 0.4f));

    // The next scene's settings bring their own sky: here none, so the gradient's colours again.
    SceneObject::Create("next scene").AddComponent<SceneSettings>();
    // Adding the component to an active object applied it at once and replaced the skybox with
    // none. The white and black set earlier were left alone, so they show through again.
    EXPECT_EQ(settings.skybox, nullptr);
    EXPECT_EQ(settings.SkyHorizon(), Color::white);
    EXPECT_EQ(settings.SkyZenith(), Color::black);
    // The roots are set through a static call, so they are emptied for the tests that follow.
    ContentRoots::Set({});
}

TEST(QualitySettingsTest, ChoosingALevelAppliesItsAntialiasingAndLaterChoicesOverrideIt)
{
    Engine engine;
    QualitySettings::SetLevel(4);
    EXPECT_EQ(QualitySettings::Level(), 4);
    EXPECT_EQ(QualitySettings::AntialiasingSamples(), QualitySettings::LevelInfo(4).antialiasingSamples);
    // An explicit choice holds only until the next SetLevel, which brings in the new level's own
    // sample count.
    QualitySettings::SetAntialiasingSamples(0);
    EXPECT_EQ(QualitySettings::AntialiasingSamples(), 0);
    QualitySettings::SetLevel(3);
    EXPECT_EQ(QualitySettings::AntialiasingSamples(), QualitySettings::LevelInfo(3).antialiasingSamples);
}

TEST(QualitySettingsTest, LevelsOutsideTheListAreClampedAndSampleCountsRoundDown)
{
    Engine engine;
    QualitySettings::SetLevel(9);
    EXPECT_EQ(QualitySettings::Level(), 4);
    QualitySettings::SetLevel(-1);
    EXPECT_EQ(QualitySettings::Level(), 0);
    // Results are 0, 2, 4 or 8: 3 falls to 2, 6 to 4, 16 is capped at 8, and 1 counts as off.
    for (auto [asked, given] : {std::pair{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {6, 4}, {8, 8}, {16, 8}}) {
        QualitySettings::SetAntialiasingSamples(asked);
        EXPECT_EQ(QualitySettings::AntialiasingSamples(), given) << asked;
    }
}

TEST(QualitySettingsTest, EachEngineStartsFromTheSameLevel)
{
    int first = 0;
    {
        Engine engine;
        first = QualitySettings::Level();
        // Picks a level that surely differs from the first, so one carried over to the next engine
        // would be noticed.
        QualitySettings::SetLevel(first == 0 ? 1 : 0);
    }
    // Made only after the first engine has gone out of scope; the two never exist together.
    Engine engine;
    EXPECT_EQ(QualitySettings::Level(), first);
}

TEST(LightTest, EnabledLightsAreKnownToTheRenderer)
{
    Engine engine;
    SceneObject& sun = SceneObject::Create("sun_light");
    Light& light = sun.AddComponent<Light>();
    light.shadows = ShadowMode::Hard;
    // The light is listed as soon as it is added, with no frame run in between.
    EXPECT_EQ(Light::AllEnabled(), std::vector<Light*>{&light});
    light.SetEnabled(false);
    EXPECT_TRUE(Light::AllEnabled().empty());
}

}  // namespace

namespace {

// Draws nothing and only notes its name when asked to draw, so the journal gives the drawing
// order.
class RecordingOverlay : public OverlayPass {
public:
    RecordingOverlay(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void DrawOverlay(RenderBackend&) override { journal_.push_back(name_); }

private:
    // A reference to the test's own journal, shared by the overlays, so it must outlive them.
    std::vector<std::string>& journal_;
    std::string name_;
};

TEST(OverlayTest, HigherLayersDrawOnTopWhateverTheOrderTheyCameIn)
{
    Engine engine;
    std::vector<std::string> journal;
    RecordingOverlay gui(journal, "gui"), ui(journal, "ui"), hud(journal, "hud");
    RenderWorld& world = engine.Module<RenderWorld>();
    world.AddOverlay(gui, RenderWorld::GuiOverlayLayer);
    world.AddOverlay(ui, RenderWorld::UiOverlayLayer);
    world.AddOverlay(hud, RenderWorld::UiOverlayLayer);
    engine.RunFrame();
    // What is drawn later lies on top. The gui was added first but is drawn last because of its
    // layer; ui and hud share a layer and keep the order in which they were added.
    EXPECT_EQ(journal, (std::vector<std::string>{"ui", "hud", "gui"}));
}

} // namespace
