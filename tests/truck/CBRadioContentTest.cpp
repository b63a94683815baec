/*
 * Checks the CB radio as the game's content sets it up, where the other radio tests use silent
 * clips. The first test builds the gameplay scene from its JSON file and inspects the buttons,
 * panels and sound clips without running a drive. The other two start a drive through the fixture:
 * one taps the HUD with scripted touches and follows a question to its answer, the other pauses
 * and resumes to see the radio's button go and come back.
 */
#include "tests/career/DriveStartFixture.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/PauseMenu.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/resources/ContentReader.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "truck/CBRadio.h"
#include "truck/InputController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// The radio of the game's own gameplay scene: its lines, its buttons, and a drive that uses them.
class CBRadioContentTest : public DriveStartTest {
protected:
    // Joins the names of all role flags set on the button with "+". A button with two roles gives
    // something like "cb_generic+cb_ask_weather", which matches no expected key, so a doubled role
    // shows up as a failure.
    static std::string RoleOf(const InputController& button)
    {
        std::string roles;
        for (const InputController::Role& role : InputController::Roles()) {
            if (button.*(role.flag)) roles += (roles.empty() ? "" : "+") + std::string(role.name);
        }
        return roles;
    }

    // The sprite's rect counts y from the top and a touch counts it from the bottom, so the centre
    // is flipped. On a screen 720 high, a rect at y = 100 with height 40 gives 720 - 120 = 600.
    static Vector2 FingerOn(const ui::Sprite& sprite)
    {
        const ui::PixelRect rect = sprite.ScreenRect();
        const float height = static_cast<float>(ui::UiSystem::Current().ScreenArea().height);
        return {rect.x + rect.width * 0.5f, height - (rect.y + rect.height * 0.5f)};
    }

    // The ASSERT checks return from this helper only; the calling test goes on and fails at its
    // own next check.
    void Tap(ScriptedInputBackend& script, int finger, const char* path)
    {
        SceneObject* object = SceneObject::Find(path);
        ASSERT_NE(object, nullptr) << path;
        ui::Sprite* sprite = object->GetComponent<ui::Sprite>();
        ASSERT_NE(sprite, nullptr) << path;
        ASSERT_FALSE(sprite->ScreenRect().Empty()) << path << " is not on screen";
        // Press and release each get a frame of their own, so the input code sees the finger down
        // before it is lifted.
        script.At(0).Touch(finger, TouchPhase::Began, FingerOn(*sprite));
        RunFrame();
        script.At(0).Touch(finger, TouchPhase::Ended, FingerOn(*sprite));
        RunFrame();
    }
};

TEST_F(CBRadioContentTest, TheSceneGivesTheRadioItsLinesAndEveryCbButtonOneRoleInItsPanel)
{
    // Declared before the roots, so it is destroyed after them.
    Engine engine;
    const std::filesystem::path file = std::filesystem::path(GAME_GENERATED_CONTENT_DIR) / "scenes/Gameplay.json";
    std::string error;
    std::optional<Json> scene = ContentReader::ReadJsonFile(file, error);
    ASSERT_TRUE(scene) << error;
    auto roots = ContentReader::BuildScene(*scene, file.string(), error);
    ASSERT_TRUE(error.empty()) << error;

    CBRadio* radio = nullptr;
    std::map<std::string, std::string> panelOfRole; // role -> the container that holds it
    for (const auto& root : roots) {
        if (!radio) radio = root->GetComponentInChildren<CBRadio>(true);
        for (InputController* button : root->GetComponentsInChildren<InputController>(true)) {
            const std::string role = RoleOf(*button);
            // Searching backwards from position 0 can only match at the very start, so this keeps
            // roles that begin with "cb_". The name "multiplayer_cb" lacks that prefix and has to
            // be let in separately.
            if (role.rfind("cb_", 0) != 0 && role != "multiplayer_cb") continue;
            EXPECT_TRUE(button->main) << button->Owner().name;
            EXPECT_TRUE(button->pause_menu) << button->Owner().name;
            const SceneObject* parent = button->Owner().Parent();
            // `emplace` refuses a key that is already there, which is how a second button with the
            // same role is caught.
            EXPECT_TRUE(panelOfRole.emplace(role, parent ? parent->name : "").second) << role << " twice";
        }
    }
    ASSERT_NE(radio, nullptr);
    const std::map<std::string, std::string> expected = {
        {"cb_radio_single_player", "Buttons"},    {"multiplayer_cb", "Buttons"},
        {"cb_ask_weather", "container_main"},     {"cb_reply_weather", "container_main"},
        {"cb_ask_traffic", "container_main"},     {"cb_reply_traffic", "container_main"},
        {"cb_generic", "container_main"},         {"cb_weather_clear", "container_weather"},
        {"cb_weather_foggy", "container_weather"}, {"cb_weather_rainy", "container_weather"},
        {"cb_traffic_light", "container_traffic"}, {"cb_traffic_heavy", "container_traffic"},
    };
    // Comparing whole maps catches a missing role, an extra one and a button in the wrong panel
    // alike.
    EXPECT_EQ(panelOfRole, expected);

    ASSERT_TRUE(radio->sound_player);
    EXPECT_EQ(radio->sound_player->spatialBlend, 0) << "the radio is heard in the cab, not placed in the world";
    EXPECT_FALSE(radio->sound_player->playOnAwake);
    // A wrong size here does not stop the test, so it is asserted again before single clips are
    // indexed. Chatter is drawn from the first five random lines, hence the minimum of five below.
    EXPECT_EQ(radio->clips.size(), 7u);
    EXPECT_GE(radio->randomclips.size(), 5u);
    for (const auto* lines : {&radio->clips, &radio->randomclips}) {
        for (const Ref<AudioClip>& clip : *lines) {
            ASSERT_TRUE(clip) << "a line of the radio does not load";
            EXPECT_EQ(clip->Channels(), 1) << clip->Name();
            EXPECT_GT(clip->Length(), 1.0f) << clip->Name();
            EXPECT_LT(clip->Length(), 10.0f) << clip->Name();
        }
    }
    // An answer replaces the line playing: each question has ended by the time its answer comes.
    ASSERT_EQ(radio->clips.size(), 7u);
    // The weather answer comes after 5 s and the traffic answer after 3 s, so the traffic question
    // has the tighter limit.
    EXPECT_LT(radio->clips[CBRadio::WeatherQuestion]->Length(), CBRadio::WeatherReplyDelay);
    EXPECT_LT(radio->clips[CBRadio::TrafficQuestion]->Length(), CBRadio::TrafficReplyDelay);
}

TEST_F(CBRadioContentTest, InASinglePlayerDriveTheRadioAsksAboutTheWeatherAndHearsAnAnswer)
{
    Level::SetSetDrivingPopup(1); // a returning player: no driving-mode prompt hides the controls
    MainGameplay& main = Start();
    ASSERT_TRUE(main.cb_radio);
    CBRadio& radio = *main.cb_radio;
    ASSERT_TRUE(radio.sound_player);
    auto backend = std::make_unique<ScriptedInputBackend>();
    // Taken before the pointer is moved away: the module then owns the backend, and the reference
    // still reaches the same object to add touches.
    ScriptedInputBackend& script = *backend;
    Input::Module().SetBackend(std::move(backend));
    RunFrame(); // laid out

    EXPECT_FALSE(main.btn_cb_radio->ActiveInHierarchy()) << "the online CB button is hidden";
    Tap(script, 0, "HUD/Panel_Right/Buttons/btn_cb_radio_single_player");
    EXPECT_TRUE(radio.container_main->ActiveSelf()) << "the main panel opens";

    // This button lies inside the main panel, so it has a place on screen only after the first tap
    // has opened that panel.
    Tap(script, 1, "HUD/Panel_Right/Buttons/CBRadio/container_main/btn_cb_ask_weather");
    EXPECT_FALSE(radio.AnyPanelOn());
    ASSERT_TRUE(radio.sound_player->IsPlaying());
    EXPECT_EQ(radio.sound_player->clip.Get(), radio.clips[CBRadio::WeatherQuestion].Get());

    // The radio's own stamp of the question is used, not the clock after the tap, because Tap runs
    // a further frame for the release.
    const float asked = radio.last_update_reply;
    while (Clock::Time() - asked <= 5) RunFrame();
    // One frame more than the wait, as margin for the radio to act once over 5 s have passed.
    RunFrame();
    const AudioClip* answer = radio.sound_player->clip.Get();
    EXPECT_TRUE(radio.sound_player->IsPlaying());
    // Any of the three weather answers will do, but the question still playing would fail.
    EXPECT_TRUE(answer == radio.clips[CBRadio::WeatherClear].Get() || answer == radio.clips[CBRadio::WeatherFoggy].Get() ||
                answer == radio.clips[CBRadio::WeatherRainy].Get());
}

TEST_F(CBRadioContentTest, TheRadioGoesWithTheDrivingControlsWhilePaused)
{
    Level::SetSetDrivingPopup(1); // a returning player: no driving-mode prompt hides the controls
    MainGameplay& main = Start();
    RunFrame();
    SceneObject* button = SceneObject::Find("HUD/Panel_Right/Buttons/btn_cb_radio_single_player");
    ASSERT_NE(button, nullptr);
    // Without this check a button that was never shown would pass the test for being hidden.
    ASSERT_TRUE(button->ActiveInHierarchy());

    main.Pause(true);
    // A frame runs between each Pause call and its check, so the controls may follow in the next
    // update instead of within the call.
    RunFrame();
    EXPECT_FALSE(button->ActiveInHierarchy()) << "the radio's button lay over the pause menu";

    main.Pause(false);
    RunFrame();
    EXPECT_TRUE(button->ActiveInHierarchy());
}

} // namespace
