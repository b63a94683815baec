/*
 * Runs JSON scripts of taps, key presses, waits and expectations against a small headless engine
 * and checks the exit code, the outcome text and what the game noticed. A test builds its scene,
 * then makes a player with Player(), which also installs that player's input backend, and then
 * plays frames through Play() or RunGame(). The result is 0 for a script that passed and 1 for one
 * that failed. Clicks travel back in two ways: through the shared click counts and through the log
 * lines the scripts can wait for.
 */
#include "app/GameLoop.h"
#include "app/ScriptedPlayer.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/screen/Screen.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Counts by object name, outside the components so that a test can read them after a run. A button
// that was not clicked has no entry, so comparing the whole map also proves that no other button
// was hit.
std::map<std::string, int> clicks;

// Says in the log which button was clicked, as the game's own buttons do through what they call.
struct Clicker : Component {
    void OnClick() override
    {
        ++clicks[Owner().name];
        Log::Info("clicked ", Owner().name);
    }
};

// A speedometer that counts the frames, its number wrapped in colour codes as the HUD's are.
struct FrameCounter : Component {
    int frames = 0;
    void OnFrame() override
    {
        ++frames;
        // At frame 31 the text is "[F63A3A]31[-] km/h". The colour code holds digits too, so a
        // reader that did not skip it would find 63 before 31.
        GetComponent<ui::Label>()->text = "[F63A3A]" + std::to_string(frames) + "[-] km/h";
    }
};

struct KeyWatcher : Component {
    int heldFrames = 0;
    void OnFrame() override { heldFrames += Input::GetKey(Key::W) ? 1 : 0; }
};

struct QuitListener : Component {
    int told = 0;
    void OnApplicationQuit() override { ++told; }
};

// A fresh engine on the 1280 x 720 headless screen and a player of the script given per test.
class ScriptedPlayerTest : public ::testing::Test {
protected:
    ScriptedPlayerTest() { clicks.clear(); }

    ScriptedPlayer& Player(const std::string& text)
    {
        std::string error;
        std::optional<PlayerScript> script = PlayerScript::Parse(text, error);
        // A script that does not parse is recorded as a failure, yet an empty script still takes
        // its place below, so the returned reference is valid.
        EXPECT_TRUE(script) << error;
        player.reset(); // players hear the log in turn, as log captures do: one goes before the next comes
        player = std::make_unique<ScriptedPlayer>(script ? std::move(*script) : PlayerScript{}, "drive.json");
        Input::Module().SetBackend(player->MakeInputBackend());
        return *player;
    }

    // Plays to the script's end, or fails when 30 s of game pass first.
    int Play(RunLimits limits = {std::nullopt, 30.0, false}) { return RunGame(engine, limits, player.get()); }

    // A button of the given size whose centre sits at the offset from the screen's centre (y up).
    ui::Widget& MakeButton(const std::string& name, Vector2 offset, SceneObject* parent = nullptr)
    {
        SceneObject& object = SceneObject::Create(name);
        if (parent) object.transform().SetParent(&parent->transform(), false);
        // With a parent the offset counts from the parent, so it is an offset from the screen's
        // centre only while the parent stands there.
        object.transform().SetLocalPosition({offset.x, offset.y, 0});
        ui::Widget& widget = object.AddComponent<ui::Widget>();
        // Buttons 120 apart, as Left and Right are, keep a gap of 20 between them: -110 to -10 and
        // 10 to 110.
        widget.SetSize(100, 50);
        object.AddComponent<ui::HitBox>();
        object.AddComponent<Clicker>();
        return widget;
    }

    ui::Label& MakeLabel(const std::string& name, const std::string& text)
    {
        ui::Label& label = SceneObject::Create(name).AddComponent<ui::Label>();
        label.text = text;
        return label;
    }

    // Play() runs this engine; a test that makes a second one must pass that to RunGame itself.
    // Being declared before the player, it is destroyed after it.
    Engine engine;
    std::unique_ptr<ScriptedPlayer> player;
};

TEST_F(ScriptedPlayerTest, TapsANamedButtonAtTheCentreOfItsRectangle)
{
    // Also when the picture is rendered smaller than the window: taps are window pixels.
    for (bool lowered : {false, true}) {
        SCOPED_TRACE(lowered ? "rendered at 640 x 360" : "rendered at the window's size");
        Engine fresh;
        clicks.clear();
        if (lowered) Screen::SetResolution(640, 360);
        SceneObject& panel = SceneObject::Create("Panel");
        MakeButton("Left", {-60, 0}, &panel);
        MakeButton("Right", {60, 0}, &panel);
        // A button is found by its path or by its bare name, even below a parent. The log steps
        // have no "within", so the click must already be logged when the tap step ends.
        Player(R"({"steps": [{"tap": "Panel/Right", "within": 1}, {"expect": {"log": "clicked Right"}},
                             {"tap": "Left"}, {"expect": {"log": "clicked Left"}}]})");
        EXPECT_EQ(RunGame(fresh, {std::nullopt, 30.0, false}, player.get()), 0) << player->Outcome();
        EXPECT_EQ(clicks, (std::map<std::string, int>{{"Left", 1}, {"Right", 1}}));
    }
}

TEST_F(ScriptedPlayerTest, ATapAtAPointCountsWindowPixelsFromTheTopLeft)
{
    // Centred 60 px above and below the middle of the 720 px screen: at 300 and 420 from the top.
    MakeButton("Upper", {0, 60});
    MakeButton("Lower", {0, -60});
    // Upper covers 275 to 325 from the top and Lower 395 to 445, so 700 hits neither. A tap at a
    // point needs no button there and does not fail.
    Player(R"({"steps": [{"tap": [640, 300]}, {"tap": [640, 300]}, {"tap": [640, 700]}]})");
    EXPECT_EQ(Play(), 0) << player->Outcome();
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Upper", 2}})) << "two taps in a row are two clicks";
}

TEST_F(ScriptedPlayerTest, AButtonThatCannotBeTappedFailsWithTheReason)
{
    // The button is the name the script taps; the reason is the text expected just before " within
    // 0.5 s".
    struct Case {
        const char* what;
        const char* button;
        const char* reason;
    };
    const Case cases[] = {
        {"asleep", "Asleep", "no active object 'Asleep'"},
        {"no hit box", "Plain", "'Plain' has no hit box: it takes no taps"},
        {"covered", "Covered", "'Covered' is covered at its centre by 'Cover'"},
        {"off screen", "Gone", "'Gone' is not on screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;
        MakeButton("Asleep", {0, 0}).Owner().SetActive(false);
        SceneObject::Create("Plain").AddComponent<ui::Widget>();
        MakeButton("Covered", {300, 0});
        MakeButton("Cover", {300, 0}).depth = 1;
        // Only the widget is switched off and its object stays active, which is why the reason
        // differs from that of Asleep.
        MakeButton("Gone", {0, 0}).SetEnabled(false);
        Player(std::string(R"({"steps": [{"wait": 0.1}, {"tap": ")") + c.button + R"(", "within": 0.5}]})");
        EXPECT_EQ(RunGame(fresh, {std::nullopt, 30.0, false}, player.get()), 1);
        const std::string& outcome = player->Outcome();
        EXPECT_NE(outcome.find(std::string("drive.json:1: step 2 {\"tap\":\"") + c.button), std::string::npos) << outcome;
        EXPECT_NE(outcome.find(std::string(c.reason) + " within 0.5 s"), std::string::npos) << outcome;
        // The wait of 0.1 s and the tap's 0.5 s make 0.6 s; the tolerance is a little more than
        // one frame of 1/60 s.
        EXPECT_NEAR(Clock::UnscaledTime(), 0.6f, 0.02f) << "it waited for the button before failing";
        EXPECT_TRUE(clicks.empty());
    }
}

TEST_F(ScriptedPlayerTest, ALabelsFirstNumberIsReadPastItsColourCodes)
{
    FrameCounter& counter = MakeLabel("Speed", "").Owner().AddComponent<FrameCounter>();
    SceneObject::Create("Dashboard");
    SceneObject::Find("Speed")->transform().SetParent(&SceneObject::Find("Dashboard")->transform());
    MakeLabel("Caption", "km/h");
    // The first step holds at frame 31. The second then waits 0.2 s, or 12 frames, and fails at 31
    // + 12 = 43, the number in the message. Reading 63 from the colour code would break the first
    // step's upper bound of 40.
    Player(R"({"steps": [{"expect": {"label": "Dashboard/Speed", "above": 30, "below": 40}, "within": 1},
                         {"expect": {"label": "Dashboard/Speed", "below": 10}, "within": 0.2}]})");
    EXPECT_EQ(Play(), 1);
    EXPECT_NE(player->Outcome().find("drive.json:2: step 2"), std::string::npos) << player->Outcome();
    EXPECT_NE(player->Outcome().find("label 'Dashboard/Speed' reads \"43 km/h\", not below 10 within 0.2 s"), std::string::npos)
        << player->Outcome();
    EXPECT_EQ(counter.frames, 43) << "31 frames to pass 30, then 0.2 s of waiting";

    Engine fresh;
    MakeLabel("Caption", "km/h");
    Player(R"({"steps": [{"expect": {"label": "Caption", "above": 0}}, {"wait": 1}]})");
    EXPECT_EQ(RunGame(fresh, {}, player.get()), 1);
    EXPECT_NE(player->Outcome().find("label 'Caption' reads \"km/h\", no number"), std::string::npos) << player->Outcome();
    EXPECT_EQ(Clock::Frame(), 0u) << "no within: it had to hold at once";
}

TEST_F(ScriptedPlayerTest, HoldsAndWaitsRunOnGameFrames)
{
    KeyWatcher& watcher = SceneObject::Create("watcher").AddComponent<KeyWatcher>();
    Player(R"({"steps": [{"hold": "w", "seconds": 0.5}, {"wait": 1}, {"press": "w"}, {"wait": 0.25}, {"release": "w"}]})");
    EXPECT_EQ(Play(), 0) << player->Outcome();
    // A hold that blocked the next step would add its 30 frames and end at 105.
    EXPECT_EQ(Clock::Frame(), 75u) << "1 s and 0.25 s of 1/60 s frames; the hold goes on beside the wait";
    // The hold's 0.5 s spans 30 frames, of which the component sees the key down in 29; the press
    // is seen in all 15 frames of the second wait.
    EXPECT_EQ(watcher.heldFrames, 29 + 15);
    EXPECT_EQ(player->Outcome(), "drive.json: passed (5 steps)");
}

TEST_F(ScriptedPlayerTest, LogLinesAreHeardFromThePlayersMakingAndScenesByName)
{
    // Logged before the player exists, so step 4 waits for it in vain. The line logged after
    // Player() but before the first frame is heard.
    Log::Info("said before the script");
    Player(R"({"steps": [{"expect": {"log": "said at the start"}}, {"expect": {"scene": "Untitled"}},
                         {"expect": {"activeScene": "Untitled"}}, {"expect": {"log": "said before"}, "within": 0.1}]})");
    Log::Info("said at the start");
    SceneObject::Create("anything");
    EXPECT_EQ(Play(), 1);
    EXPECT_NE(player->Outcome().find("step 4 {\"expect\":{\"log\":\"said before\"},\"within\":0.1} failed: nothing logged "
                                     "holds \"said before\" within 0.1 s"),
              std::string::npos)
        << player->Outcome();

    Engine fresh;
    SceneObject::Create("anything");
    Player(R"({"steps": [{"expect": {"scene": "Gameplay"}}]})");
    EXPECT_EQ(RunGame(fresh, {}, player.get()), 1);
    EXPECT_NE(player->Outcome().find("scene 'Gameplay' is not loaded (loaded: 'Untitled')"), std::string::npos)
        << player->Outcome();
}

TEST_F(ScriptedPlayerTest, TheScriptsEndQuitsTheGameAsAnyQuitDoes)
{
    QuitListener& listener = SceneObject::Create("listener").AddComponent<QuitListener>();
    Player(R"({"steps": [{"wait": 0.5}]})");
    EXPECT_EQ(Play(), 0);
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(listener.told, 1);
    EXPECT_EQ(Clock::Frame(), 30u);
}

TEST_F(ScriptedPlayerTest, AGameThatStopsFirstFailsTheStepItWaitedOn)
{
    Player(R"({"steps": [{"wait": 0.1}, {"wait": 5}]})");
    // The limit is 10 frames. The first wait takes 6 of them, so the game stops while step 2 is
    // still waiting.
    EXPECT_EQ(Play({10L, std::nullopt, false}), 1);
    EXPECT_NE(player->Outcome().find("step 2 {\"wait\":5} failed: the game stopped before this step was done"),
              std::string::npos)
        << player->Outcome();

    // A quit asked for (the window closed) when what is left holds at once: the script is done.
    Engine fresh;
    Player(R"({"steps": [{"expect": {"scene": "Untitled"}, "within": 5}]})");
    SceneObject::Create("anything");
    // The quit is asked for before the first frame, so the script passes only because its
    // remaining step is still judged when the game stops.
    fresh.RequestQuit();
    EXPECT_EQ(RunGame(fresh, {}, player.get()), 0) << player->Outcome();
}

} // namespace
