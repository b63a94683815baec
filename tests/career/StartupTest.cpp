/*
 * Runs the start-up components against in-memory settings and a simulated device, then reads back
 * what they stored, which language is in force and which scene is loaded. The fixture resets the
 * static settings, Level and Device state, which would otherwise carry over from test to test.
 * Intro covers quality, screen size, language and the move to the menu, while LoadGameplay picks
 * the next scene from Level::loadGame. The last test leaves the fixture and takes the real content
 * from the first scene to the menu and back through the loading scene.
 */
#include "career/Intro.h"
#include "career/Level.h"
#include "career/LoadGameplay.h"

#include "platform/ads/Advertising.h"
#include "platform/audio/AudioListener.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Localisation.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class StartupTest : public ::testing::Test {
protected:
    StartupTest()
    {
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        Device::ResetForTests();
        ContentRoots::Set({std::string(GAME_SOURCE_DIR) + "/tests/career/fixtures/content"});
    }
    ~StartupTest() override
    {
        ContentRoots::Set({});
        Device::ResetForTests();
    }
    bool MenuShown() const { return Scenes::Find("MainMenu") != nullptr; }

    // Built before the constructor body runs, so the engine already exists when the settings,
    // level and device are reset; it is destroyed after the content roots are emptied.
    Engine engine;
};

TEST_F(StartupTest, QualityTierFollowsMemoryUnlessChosenByHand)
{
    // Memory of 2700 is the lowest that gives tier 1, as 2699 falls to tier 0. The automatic
    // resolution takes the tier's number, and the mirrors come on at tier 2 but stay off at 0 and
    // 1.
    struct Case {
        int memory;
        int manualTier;       // "devicerangemanual"
        int manualResolution; // "resolutionmanual"
        // What Level holds afterwards: the measured size after an automatic choice, or the 1
        // written beforehand when the choice was skipped.
        int tier, mirrors, resolution, storedMemory;
    };
    // The stored values before start-up: tier 3, mirrors 1, resolution 3, memory 1 (all "chosen").
    const Case cases[] = {
        {3500, 0, 0, 2, 1, 2, 3500},
        {2700, 0, 0, 1, 0, 1, 2700},
        {2699, 0, 0, 0, 0, 0, 2699},
        {8000, 1, 0, 3, 1, 3, 1},    // the player chose a tier: nothing changes
        {2700, 0, 1, 1, 0, 3, 2700}, // chose the resolution only: a new tier, the resolution kept
    };
    for (const Case& c : cases) {
        StoredSettings::UseInMemory();
        Level::SetDeviceRange(3);
        Level::SetRenderMirrors(1);
        Level::SetResolution(3);
        Level::SetMemory(1);
        Level::SetDeviceRangeManual(c.manualTier);
        Level::SetResolutionManual(c.manualResolution);
        Device::SetMemorySizeMB(c.memory);
        // Paused on purpose, so the last check of the row proves that the call un-paused the
        // listener.
        AudioListener::SetPaused(true);

        SceneObject::Create("intro").AddComponent<Intro>().AutoChooseQualitySettings();
        EXPECT_EQ(Level::GetDeviceRange(), c.tier) << c.memory;
        EXPECT_EQ(Level::GetRenderMirrors(), c.mirrors) << c.memory;
        EXPECT_EQ(Level::GetResolution(), c.resolution) << c.memory;
        EXPECT_EQ(Level::GetMemory(), c.storedMemory) << c.memory;
        EXPECT_FALSE(AudioListener::Paused()) << "the listener is un-paused in every case";
    }
}

TEST_F(StartupTest, StartStoresTheScreenSize)
{
    SceneObject::Create("intro").AddComponent<Intro>();
    engine.RunFrame();
    // Only the sign is checked, so the test does not depend on the size the device reports.
    EXPECT_GT(Level::GetDeviceResolutionX(), 0);
    EXPECT_GT(Level::GetDeviceResolutionY(), 0);
}

TEST_F(StartupTest, AStoredLanguageIsAppliedAndOtherwiseTheSystemOneIsFollowed)
{
    struct Case {
        SystemLanguage system;
        const char* stored;
        const char* expected;
        bool warned; // the stored text is not a language of the game
    };
    const Case cases[] = {
        {SystemLanguage::Italian, "", "Italian", false},
        {SystemLanguage::German, "", "German", false},
        {SystemLanguage::French, "", "French", false},
        {SystemLanguage::Spanish, "", "Spanish", false},
        {SystemLanguage::Portuguese, "", "English", false}, // not one of the game's: the toolkit's default stays
        {SystemLanguage::Italian, "German", "German", false}, // the menu's choice outlives the process
        {SystemLanguage::German, "English", "English", false},
        {SystemLanguage::Italian, "Portuguese", "Italian", true}, // ignored: as if nothing were stored
        {SystemLanguage::Portuguese, "Portuguese", "English", true},
    };
    for (const Case& c : cases) {
        StoredSettings::UseInMemory();
        StoredSettings::Current().SetString("lang", c.stored);
        // A known start for the row: a Portuguese system must leave English in place, and a
        // language set by the row before cannot pass as this row's result.
        ui::Localisation::Current().SetLanguage("English");
        Device::SetLanguage(c.system);
        ScopedLogCapture log;
        SceneObject::Create("intro").AddComponent<Intro>();
        engine.RunFrame();
        EXPECT_EQ(ui::Localisation::Current().Language(), c.expected) << c.stored << " " << c.expected;
        // A removed key would read back as "?", which matches no stored text in the table.
        EXPECT_EQ(StoredSettings::Current().GetString("lang", "?"), c.stored) << "nothing is stored or erased";
        // The quoted name must be logged when Portuguese is the stored text, and must not be when
        // only the system is Portuguese.
        EXPECT_EQ(log.Contains("'Portuguese'"), c.warned) << c.stored << " " << c.expected;
    }
}

TEST_F(StartupTest, MenuActivatesAtThePollAfterTheAnimationEndedAndNeverWithoutIt)
{
    Intro& intro = SceneObject::Create("intro").AddComponent<Intro>();
    intro.LoadMainMenu();
    // Far longer than the 0.1 s poll, so only the missing report can be holding the menu back.
    engine.RunFor(3.0f);
    EXPECT_FALSE(MenuShown()) << "the animation never reported its end";
    // Already true while the menu is still held back, so this flag is no sign that the animation
    // has ended.
    EXPECT_TRUE(intro.check_finished);

    intro.FinishedAllTrans();
    const float endedAt = Clock::Time();
    std::optional<float> shownAt;
    // At most 60 frames, so a menu that does not come fails the assertion below instead of looping
    // for ever.
    for (int i = 0; i < 60 && !shownAt; ++i) {
        engine.RunFrame();
        if (MenuShown()) shownAt = Clock::Time();
    }
    ASSERT_TRUE(shownAt);
    // The 2.5 frames at 60 per second add about 0.042 s to the poll interval, which makes the
    // limit about 0.142 s.
    EXPECT_LE(*shownAt - endedAt, 0.1f + 2.5f / 60.0f) << "shown at the first 0.1 s poll";
    EXPECT_EQ(Scenes::Loaded().size(), 1u) << "the menu replaces the start-up scene";
}

TEST_F(StartupTest, LoadGameplayGoesToTheDriveOrBackToTheMenuWithAnAdvertDue)
{
    struct Case {
        int loadGame;
        const char* scene;
        int showads;
    };
    for (const Case c : {Case{1, "Gameplay", 0}, Case{0, "MainMenu", 1}}) {
        Engine local;
        Level::loadGame = c.loadGame;
        // Starts at the opposite of the expected value, so a write must take place: 1 before
        // Gameplay, which clears it, and 0 before the menu, which sets it.
        Level::showads = 1 - c.showads;
        SceneObject::Create("loader").AddComponent<LoadGameplay>();
        local.RunFrame();
        EXPECT_NE(Scenes::Find(c.scene), nullptr) << c.scene;
        EXPECT_EQ(Level::showads, c.showads) << c.scene;
    }
}

// Stands outside StartupTest, whose constructor points the content roots at the fixture scenes.
TEST(StartupEndToEnd, TheRealContentReachesTheMenuAndComesBackThroughTheLoadingScene)
{
    StoredSettings::UseInMemory();
    Level::ResetForTests();
    // The game's own search order: the menu's music and truck on show are generated.
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Engine engine;
    std::string error;
    std::vector<std::string> build = Scenes::BuildList(error);
    ASSERT_FALSE(build.empty()) << error;
    ASSERT_TRUE(Scenes::Load(build.front(), LoadSceneMode::Single, error)) << error;
    for (int i = 0; i < 600 && !Scenes::Find("MainMenu"); ++i) engine.RunFrame();
    ASSERT_NE(Scenes::Find("MainMenu"), nullptr);
    EXPECT_EQ(Scenes::Find(build.front()), nullptr);

    // Zero sends the loading scene back to the menu instead of into the drive.
    Level::loadGame = 0;
    ASSERT_TRUE(Scenes::Load("LoadGameplay", LoadSceneMode::Single, error)) << error;
    engine.RunFrames(2);
    EXPECT_NE(Scenes::Find("MainMenu"), nullptr);
    EXPECT_EQ(Scenes::Find("LoadGameplay"), nullptr);
    // The advert the loading scene made due is shown on the menu at once.
    EXPECT_EQ(Advertising::Current().DefaultShows(), 1);
    // The loading scene raised this to 1, and showing the advert took it back to 0, so the same
    // advert is not due twice.
    EXPECT_EQ(Level::showads, 0);
    ContentRoots::Set({});
}

} // namespace
