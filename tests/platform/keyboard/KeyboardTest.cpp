/*
 * Checks the on-screen keyboard: entering text, ending it as done or cancelled, what the game can
 * read meanwhile, and the overlay. The helpers queue scripted events for the next frame and run
 * it, and the tests then read the Keyboard through a Ref, which turns empty once the keyboard is
 * gone. An ended keyboard loses its overlay at once but can still be read for its text and flags,
 * until a newer one opens or another scene loads.
 */
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

#ifdef KEYBOARD_TEST_WITH_SDL
#include <SDL.h>
#endif

#include <memory>
#include <string>
#include <vector>

namespace {

// A headless engine whose keys and typed text come from a script, one step per frame, with
// "p" bound to "Pause" as the game binds it.
class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest()
    {
        // The roots are set for the whole program, so the destructor clears them again for the
        // tests that follow.
        ContentRoots::Set({std::string(GAME_FIXTURES_DIR) + "/keyboard"});
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
        // EXPECT, since googletest's ASSERT returns from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(Input::Module().LoadBindingsFile(std::string(GAME_FIXTURES_DIR) + "/keyboard/bindings.json"));
    }
    ~KeyboardTest() override { ContentRoots::Set({}); }

    // The counter holds the last frame that ran, so new events have to go into the one after it.
    uint64_t NextFrame() const { return engine.ClockValues().frame + 1; }
    void Type(const std::string& text)
    {
        script->AtFrame(NextFrame()).Type(text);
        engine.RunFrame();
    }
    // Press and release go into separate frames, so a tap runs two frames and the key is down in
    // the first.
    void Tap(Key key)
    {
        script->AtFrame(NextFrame()).Press(key);
        engine.RunFrame();
        script->AtFrame(NextFrame()).Release(key);
        engine.RunFrame();
    }
    // A mouse click on the middle of a widget of the overlay (the screen is 1280 x 720, input
    // counts from the bottom).
    void Click(const std::string& path)
    {
        SceneObject* object = SceneObject::Find(path);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(object, nullptr) << path;
        const ui::PixelRect rect = object->GetComponent<ui::Widget>()->ScreenRect();
        // The widget's rectangle counts y from the top. With y 100 and height 40 its middle is at
        // 120, which gives the mouse 720 - 120 = 600.
        const Vector2 at{rect.x + rect.width / 2.0f, 720.0f - (rect.y + rect.height / 2.0f)};
        script->AtFrame(NextFrame()).MouseTo(at).Press(Key::Mouse0);
        engine.RunFrame();
        script->AtFrame(NextFrame()).Release(Key::Mouse0);
        engine.RunFrame();
    }
    // Null while no keyboard is showing.
    static SceneObject* Overlay() { return SceneObject::Find("Keyboard/Overlay"); }

    Engine engine;
    ScriptedInputBackend* script = nullptr;
};

TEST_F(KeyboardTest, EnterEndsItDoneWithTheTypedText)
{
    Ref<Keyboard> keyboard = Keyboard::Open("");
    engine.RunFrame();
    ASSERT_TRUE(keyboard);
    EXPECT_TRUE(keyboard->active);
    Type("AB");
    EXPECT_EQ(keyboard->text, "AB");
    EXPECT_TRUE(keyboard->active);
    Tap(Key::Return);
    // Ending it must not drop the object, or the caller could not read the flags and the text.
    ASSERT_TRUE(keyboard);
    EXPECT_FALSE(keyboard->active);
    EXPECT_TRUE(keyboard->done);
    EXPECT_FALSE(keyboard->canceled);
    EXPECT_EQ(keyboard->text, "AB");
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(Keyboard::Current(), nullptr);
}

TEST_F(KeyboardTest, BackspaceDeletesWholeCharactersAndOkEndsItDone)
{
    Ref<Keyboard> keyboard = Keyboard::Open("XY");
    engine.RunFrame();
    EXPECT_EQ(keyboard->text, "XY");
    // The text goes from XY to X, XÜ, X and XZ. Ü is two bytes in UTF-8, so a backspace that took
    // one byte would leave half a character behind.
    Tap(Key::Backspace);
    Type("Ü");
    Tap(Key::Backspace);
    Type("Z");
    EXPECT_EQ(keyboard->text, "XZ");
    Click("Keyboard/Overlay/Box/OK");
    EXPECT_TRUE(keyboard->done);
    EXPECT_EQ(keyboard->text, "XZ");
}

TEST_F(KeyboardTest, EscapeOrCancelEndsItCancelledKeepingTheText)
{
    Ref<Keyboard> byEscape = Keyboard::Open("");
    // Typed in the first frame after opening: the keyboard takes text from then on.
    Type("AB");
    Tap(Key::Escape);
    EXPECT_FALSE(byEscape->active);
    EXPECT_TRUE(byEscape->canceled);
    EXPECT_FALSE(byEscape->done);
    // Cancelling keeps what was typed; only the flags tell it apart from a finished entry.
    EXPECT_EQ(byEscape->text, "AB");

    Ref<Keyboard> byButton = Keyboard::Open("CD");
    engine.RunFrame();
    Click("Keyboard/Overlay/Box/Cancel");
    EXPECT_TRUE(byButton->canceled);
    EXPECT_FALSE(byButton->done);
    EXPECT_EQ(byButton->text, "CD");
}

TEST_F(KeyboardTest, TheTextKeepsTheLimitInWholeCharactersAndNoControlCharacters)
{
    struct Case {
        std::string opened;
        // Each string is typed in a frame of its own.
        std::vector<std::string> typed;
        int limit;
        std::string expected;
    };
    const std::string seventy(70, 'a');
    // Seventy letters are cut to the default limit of 64. Tab, newline, escape, carriage return
    // and delete are dropped. The limit counts characters, not bytes, so a limit of 2 keeps two Ü,
    // which are four bytes. It also cuts the opening text: ABCDE becomes ABC, which leaves no room
    // for the F.
    const std::vector<Case> cases = {
        {"", {seventy}, Keyboard::DefaultCharacterLimit, std::string(64, 'a')},
        {"", {"A\tB\n"}, Keyboard::DefaultCharacterLimit, "AB"},
        {"", {"a\x1b", "\rb\x7f"}, Keyboard::DefaultCharacterLimit, "ab"},
        {"", {"ÜÜÜ"}, 2, "ÜÜ"},
        {"ABCDE", {"F"}, 3, "ABC"},
    };
    for (const Case& c : cases) {
        Ref<Keyboard> keyboard = Keyboard::Open(c.opened, KeyboardType::Default, c.limit);
        engine.RunFrame();
        for (const std::string& text : c.typed) Type(text);
        Tap(Key::Return);
        EXPECT_TRUE(keyboard->done) << c.expected;
        EXPECT_EQ(keyboard->text, c.expected);
    }
}

TEST_F(KeyboardTest, OpeningAnotherCancelsTheFirstAndAnyTypeActsAsTheDefault)
{
    Ref<Keyboard> first = Keyboard::Open("one");
    engine.RunFrame();
    // The first is still open at this point, so it is cancelled but stays readable. It is dropped
    // only when the third opens, by which time it has long ended.
    Ref<Keyboard> second = Keyboard::Open("two", KeyboardType::NumberPad);
    engine.RunFrame();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->canceled);
    EXPECT_FALSE(first->active);
    EXPECT_TRUE(second->active);
    EXPECT_EQ(Keyboard::Current(), second.Get());
    // A single text field is left, so typing can't reach the cancelled keyboard as well.
    EXPECT_EQ(SceneObject::FindAll<ui::TextInput>().size(), 1u);
    // A number pad that filtered its input would refuse this character.
    Type("!");
    Tap(Key::Return);
    EXPECT_EQ(second->text, "two!");
    EXPECT_EQ(first->text, "one");

    // Ended keyboards read none once a newer one opens.
    Ref<Keyboard> third = Keyboard::Open("");
    engine.RunFrame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third->active);
}

TEST_F(KeyboardTest, ASceneLoadCancelsItAndTakesTheOverlay)
{
    Ref<Keyboard> keyboard = Keyboard::Open("plate");
    engine.RunFrame();
    ASSERT_NE(Overlay(), nullptr);
    ASSERT_TRUE(Scenes::Load("Garage"));
    engine.RunFrame();
    // The keyboard outlives the load that cancelled it, so whoever opened it can still find out
    // how it ended.
    ASSERT_TRUE(keyboard);
    EXPECT_TRUE(keyboard->canceled);
    EXPECT_FALSE(keyboard->active);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(ui::UiSystem::Current().Draws().empty());

    // The keys are the game's again, and the next load drops the ended keyboard.
    EXPECT_FALSE(Input::Module().KeysWithheld());
    ASSERT_TRUE(Scenes::Load("Garage"));
    engine.RunFrame();
    EXPECT_FALSE(keyboard);
}

// The pause as the game reads it: toggled by the "Pause" button or by Escape.
class PauseToggle : public Component {
public:
    bool paused = false;
    void OnFrame() override
    {
        // One condition for both, so a frame with both presses toggles once.
        if (Input::GetButtonDown("Pause") || Input::GetKeyDown(Key::Escape)) paused = !paused;
    }
};

TEST_F(KeyboardTest, WhileOpenTheGameReadsNoKeysAndAHeldKeyCountsOnlyWhenPressedAgain)
{
    PauseToggle& pause = SceneObject::Create("Pause").AddComponent<PauseToggle>();
    Ref<Keyboard> keyboard = Keyboard::Open("");
    engine.RunFrame();

    // Key and text are sent together, as a real key press does. The key is hidden from the game
    // while the text reaches the keyboard.
    script->AtFrame(NextFrame()).Press("p").Type("p");
    engine.RunFrame();
    EXPECT_FALSE(Input::GetKey(Key::P));
    EXPECT_FALSE(Input::GetButton("Pause"));
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_EQ(Input::GetAxis("Steer"), 0.0f);
    EXPECT_FALSE(pause.paused);
    EXPECT_EQ(keyboard->text, "p");

    // "p" stays down while Escape closes the keyboard; Escape itself never reaches the game.
    Tap(Key::Escape);
    EXPECT_TRUE(keyboard->canceled);
    EXPECT_FALSE(pause.paused);
    engine.RunFrame();
    EXPECT_FALSE(Input::GetKey(Key::P));
    EXPECT_FALSE(Input::GetButton("Pause"));
    script->AtFrame(NextFrame()).Release("p");
    engine.RunFrame();
    // The game never saw the key go down, so it isn't told of the release either.
    EXPECT_FALSE(Input::GetKeyUp(Key::P));
    EXPECT_FALSE(pause.paused);

    Tap(Key::P);
    // The press toggles the pause; the release frame that Tap also runs leaves it alone.
    EXPECT_TRUE(pause.paused);
}

TEST_F(KeyboardTest, ASteeringKeyHeldThroughTheKeyboardStaysQuietUntilPressedAgain)
{
    script->AtFrame(NextFrame()).Press("d");
    engine.RunFrame();
    // Unlike the test above, the game has already seen this key go down before the keyboard opens.
    EXPECT_TRUE(Input::GetKey(Key::D));
    Ref<Keyboard> keyboard = Keyboard::Open("");
    EXPECT_FALSE(Input::GetKey(Key::D)) << "withheld from the frame it opens in";
    engine.RunFrame();
    EXPECT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
    Tap(Key::Return);
    EXPECT_TRUE(keyboard->done);
    engine.RunFrame();
    EXPECT_FALSE(Input::GetKey(Key::D));
    EXPECT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
    // It takes a release and then a new press, each in its own frame, before the key and its axis
    // count again.
    script->AtFrame(NextFrame()).Release("d");
    engine.RunFrame();
    script->AtFrame(NextFrame()).Press("d");
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::D));
    EXPECT_EQ(Input::GetAxisRaw("Steer"), 1.0f);
}

TEST_F(KeyboardTest, TypingAndEnterWorkWhileTheClockIsStopped)
{
    // With game time standing still, the keyboard has to work from frames and events alone.
    Clock::SetScale(0);
    Ref<Keyboard> keyboard = Keyboard::Open("");
    engine.RunFrame();
    Type("NL");
    Tap(Key::Return);
    EXPECT_TRUE(keyboard->done);
    EXPECT_EQ(keyboard->text, "NL");
}

TEST_F(KeyboardTest, TextInputRunsOnlyWhileOpenAndHeadlessNeverTouchesSdl)
{
    EXPECT_FALSE(Screen::TextInputActive());
    Ref<Keyboard> keyboard = Keyboard::Open("");
    engine.RunFrame();
    // The state can be read without a window, so a headless run can check that text input is on
    // from opening to ending.
    EXPECT_TRUE(Screen::TextInputActive());
    Tap(Key::Return);
    EXPECT_TRUE(keyboard->done);
    EXPECT_FALSE(Screen::TextInputActive());
#ifdef KEYBOARD_TEST_WITH_SDL
    // Asked with 0, SDL_WasInit returns the mask of all running subsystems, so 0 means that none
    // was started.
    EXPECT_EQ(SDL_WasInit(0), 0u);
#endif
}

TEST_F(KeyboardTest, TheOverlayIsDrawnOverEveryOtherPanel)
{
    SceneObject& hud = SceneObject::Create("Hud");
    // Both the panel and its sprite get a high depth, so the overlay has to come out above them.
    hud.AddComponent<ui::Panel>().depth = 5000;
    SceneObject& plate = SceneObject::Create("Plate");
    plate.transform().SetParent(&hud.transform(), false);
    plate.AddComponent<ui::Sprite>().depth = 5000;
    Ref<Keyboard> keyboard = Keyboard::Open("");
    engine.RunFrame();
    const auto& order = ui::UiSystem::Current().InDrawOrder();
    ASSERT_FALSE(order.empty());
    // The last entry is drawn on top. Following the parents up from its widget leads to the root
    // object, which has to be the one that owns the keyboard. The check above matters, because
    // back() needs a list that isn't empty.
    SceneObject* top = &order.back().widget->Owner();
    while (top->Parent()) top = top->Parent();
    EXPECT_EQ(top, &keyboard->Owner());
}

}  // namespace
