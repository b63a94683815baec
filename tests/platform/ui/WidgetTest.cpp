/*
 * Drives the UI widgets from the outside and checks both their state and what they hand to the
 * renderer. A test makes widgets at given pixel rectangles, queues pointer, wheel or typed input,
 * and runs an engine frame, which is when that input is taken up and the draw list built. The
 * results are then read from the widgets' fields or from the draw commands, matched to a widget by
 * its id. Screen rectangles count y from the top, texture coordinates from the bottom, so many
 * expected values are flipped between the two. The expected positions rest on a screen of 1280 by
 * 720 unless a test changes it.
 */
#include "UiTestSupport.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/ui/Button.h"
#include "platform/ui/FloatingLabel.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ScaledRoot.h"
#include "platform/screen/Display.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/screen/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

namespace {

using ui::DrawCommand;
using ui::DrawKind;
using ui::PixelRect;

// Gives the first command the widget drew, or null if it drew nothing, which is how the tests
// check for hidden, empty and clipped widgets. The pointer leads into the system's own draw list,
// so fetch it again after running another frame.
const DrawCommand* CommandOf(const ui::Widget& widget)
{
    for (const DrawCommand& command : ui::UiSystem::Current().Draws()) {
        if (command.source == widget.Id()) return &command;
    }
    return nullptr;
}

// Copies the commands in list order, for widgets that draw several at once, such as a sliced
// sprite. Being copies, they can be kept while further frames run.
std::vector<DrawCommand> CommandsOf(const ui::Widget& widget)
{
    std::vector<DrawCommand> found;
    for (const DrawCommand& command : ui::UiSystem::Current().Draws()) {
        if (command.source == widget.Id()) found.push_back(command);
    }
    return found;
}

// ---- Text list

class TextListTest : public UiTest {
protected:
    ui::Label& label = Make<ui::Label>("console", 0, 0, 400, 70);  // 20 px font, 2 px spacing: 3 lines fit
    // The list sits on the label's own object and writes its visible lines into that label's text.
    // It is declared after the label because its initialiser uses it.
    ui::TextList& list = label.Owner().AddComponent<ui::TextList>();
};

TEST_F(TextListTest, KeepsTheNewestLinesUpToItsLimitAndShowsWhatFits)
{
    list.lineLimit = 5;
    for (int i = 1; i <= 7; ++i) list.Add("line " + std::to_string(i));
    ASSERT_EQ(list.Lines().size(), 5u);
    EXPECT_EQ(list.Lines().front(), "line 3");
    EXPECT_EQ(list.Lines().back(), "line 7");
    // Three lines take 3 * 20 + 2 * 2 = 64 px of the 70; a fourth would need 86.
    EXPECT_EQ(list.ShownLineCount(), 3);
    EXPECT_EQ(label.text, "line 5\nline 6\nline 7");

    list.Add("two\nparts");
    EXPECT_EQ(list.Lines().size(), 5u);
    EXPECT_EQ(label.text, "line 7\ntwo\nparts");

    list.Clear();
    EXPECT_TRUE(list.Lines().empty());
    EXPECT_EQ(label.text, "");
}

TEST_F(TextListTest, ScrollsBackWithinItsLinesAndHoldsTheViewWhileLinesArrive)
{
    // A set number of visible lines takes the place of the three that would fit.
    list.visibleLines = 2;
    for (int i = 1; i <= 6; ++i) list.Add(std::to_string(i));
    // Positive amounts go back to older lines. The newest view is 5 and 6, so three back is 2 and
    // 3.
    list.Scroll(3);
    EXPECT_EQ(label.text, "2\n3");
    // The offset stops where the oldest line is at the top: 6 lines less 2 visible is 4.
    list.Scroll(10);
    EXPECT_EQ(list.ScrollOffset(), 4);
    EXPECT_EQ(label.text, "1\n2");
    // This leaves the offset at 3, showing 2 and 3. When "7" arrives the offset has to grow with
    // it, or the view would slip to 3 and 4 under the reader.
    list.Scroll(-1);
    list.Add("7");
    EXPECT_EQ(label.text, "2\n3");
    list.Scroll(-100);
    EXPECT_EQ(label.text, "6\n7");
}

TEST_F(TextListTest, TheWheelOverItScrollsIt)
{
    label.Owner().AddComponent<ui::HitBox>();
    for (int i = 1; i <= 6; ++i) list.Add(std::to_string(i));
    input.Hover(Vector2{10, 10});
    // Two wheel steps up go back two lines. Three of the six fit, so the view moves from 4-6 to
    // 2-4.
    input.Scroll({0, 2});
    engine.RunFrame();
    EXPECT_EQ(list.ScrollOffset(), 2);
    EXPECT_EQ(label.text, "2\n3\n4");
}

// ---- Text input

class TextInputTest : public UiTest {
protected:
    ui::Label& label = Make<ui::Label>("name field", 100, 100, 300, 40);
    // Shares the label's object and uses the label to show its value, or its placeholder.
    ui::TextInput& field = label.Owner().AddComponent<ui::TextInput>();
    int submits = 0;

    void SetUp() override
    {
        label.Owner().AddComponent<ui::HitBox>();
        field.onSubmit.Add([this] { ++submits; });
    }
};

TEST_F(TextInputTest, APressFocusesItAndTypingReachesOnlyTheFocusedInput)
{
    field.placeholder = "Your name";
    // Nothing has the focus yet, so this text is dropped and not kept for the later focus.
    input.Type("ignored");
    engine.RunFrame();
    EXPECT_EQ(field.value, "");
    EXPECT_EQ(label.text, "Your name");

    // The point lies in the label's rectangle, which spans x 100 to 400 and y 100 to 140.
    input.Tap({150, 110});
    engine.RunFrame();
    EXPECT_TRUE(field.Focused());
    // Focus alone removes the placeholder, though the value is still empty.
    EXPECT_EQ(label.text, "");
    // The backspace takes off the last "r" and the second Type puts it back, all queued within a
    // single frame.
    input.Type("Drivér");
    input.Backspace();
    input.Type("r");
    engine.RunFrame();
    EXPECT_EQ(field.value, "Drivér");
    EXPECT_EQ(label.text, "Drivér");

    input.Submit();
    engine.RunFrame();
    EXPECT_EQ(submits, 1);
}

TEST_F(TextInputTest, AFocusedInputTurnsTheWindowsTextInputOnUntilItLosesTheFocus)
{
    engine.RunFrame();
    EXPECT_FALSE(Screen::TextInputActive());
    input.Tap({150, 110});
    engine.RunFrame();
    ASSERT_TRUE(field.Focused());
    EXPECT_TRUE(Screen::TextInputActive()) << "a window sends typed characters only while text input is on";
    field.RemoveFocus();
    // The window's text input follows the focus when a frame runs, so it is checked after one and
    // not straight after RemoveFocus().
    engine.RunFrame();
    EXPECT_FALSE(Screen::TextInputActive());
}

TEST_F(TextInputTest, KeepsOneLineWithinTheCharacterLimit)
{
    field.characterLimit = 5;
    // Line breaks are dropped before the limit counts: a, b, c, d and € make five, and "fgh" is
    // cut. The limit counts characters, not bytes, since € alone takes three bytes in UTF-8.
    field.Insert("ab\ncd\r\n€fgh");
    EXPECT_EQ(field.value, "abcd€");
    // Removes the whole €; taking off one byte would leave a broken UTF-8 sequence.
    field.DeleteBackward();
    EXPECT_EQ(field.value, "abcd");
    field.SetValue("1234567");
    EXPECT_EQ(field.value, "12345");
    // Four characters in seven bytes: 3 + 2 + 1 + 1.
    EXPECT_EQ(ui::CountCharacters("€ü a"), 4u);
}

TEST_F(TextInputTest, GivesItsValueWithoutMarkupAndCanDropTheFocus)
{
    // The colour and bold codes are typed as ordinary characters and stay in the value; only
    // StrippedValue() leaves them out.
    field.Insert("[F63A3A]Bo[b]b[/b][-]");
    EXPECT_EQ(field.StrippedValue(), "Bob");
    field.Focus();
    EXPECT_TRUE(field.Focused());
    field.RemoveFocus();
    EXPECT_FALSE(field.Focused());
    EXPECT_EQ(ui::UiSystem::Current().Selected(), nullptr);

    // Dropping the focus leaves another selection alone.
    SceneObject& other = SceneObject::Create("other");
    ui::UiSystem::Current().SetSelected(&other);
    field.RemoveFocus();
    EXPECT_EQ(ui::UiSystem::Current().Selected(), &other);
}

TEST_F(TextInputTest, ASubmitListenerThatIsDestroyedIsNotCalled)
{
    class Listener : public Component {};
    SceneObject& owner = SceneObject::Create("listener");
    int heard = 0;
    // The second argument ties the listener to a component, and the listener is passed over once
    // that component is destroyed. This matters because such a lambda often captures things that
    // die with its owner.
    field.onSubmit.Add([&heard] { ++heard; }, &owner.AddComponent<Listener>());
    field.Submit();
    // Takes effect at once, so the next Submit finds the owner gone without a frame in between.
    // The fixture's own listener has no owner and counts both submits.
    DestroyNow(&owner);
    field.Submit();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(submits, 2);
}

TEST_F(TextInputTest, AChangeIsAnnouncedOnlyWhenTheValueChanges)
{
    int changes = 0;
    field.onChange.Add([&changes] { ++changes; });
    field.characterLimit = 4;
    // The steps build on each other: a step starts from the value the one before left, and changes
    // is the running total, not the count for that step. Adding or moving a step therefore shifts
    // the numbers after it. For example "cdef" typed after "ab" keeps only "cd", and the two
    // characters are announced once, taking the total from 1 to 2.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* value;
        int changes;
    };
    const Step steps[] = {
        {"typing", [&] { field.Insert("ab"); }, "ab", 1},
        {"control characters only", [&] { field.Insert("\n\t"); }, "ab", 1},
        {"typing up to the limit", [&] { field.Insert("cdef"); }, "abcd", 2},
        {"typing past the limit", [&] { field.Insert("x"); }, "abcd", 2},
        {"deleting", [&] { field.DeleteBackward(); }, "abc", 3},
        {"setting the same value", [&] { field.SetValue("abc"); }, "abc", 3},
        {"setting another value", [&] { field.SetValue("zz"); }, "zz", 4},
        {"setting it empty", [&] { field.SetValue(""); }, "", 5},
        {"deleting from nothing", [&] { field.DeleteBackward(); }, "", 5},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(field.value, step.value) << step.what;
        EXPECT_EQ(changes, step.changes) << step.what;
    }
}

// ---- Progress bar and slider

TEST_F(UiTest, AProgressBarClampsItsValueAndFillsItsForeground)
{
    ui::Sprite& fill = Make<ui::Sprite>("fill", 0, 0, 200, 20);
    ui::ProgressBar& bar = fill.Owner().AddComponent<ui::ProgressBar>();
    // The bar writes its value into this sprite's fillAmount during the frame; the sprite then
    // does the cutting.
    bar.foreground = &fill;
    int changes = 0;
    bar.onChange.Add([&changes] { ++changes; });
    bar.value = 0.25f;
    engine.RunFrame();
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.25f);
    ASSERT_NE(CommandOf(fill), nullptr);
    // A quarter of 200 px is 50. The texture width shrinks by the same share, so the picture is
    // cut off and not squeezed.
    EXPECT_EQ(CommandOf(fill)->rect, (PixelRect{0, 0, 50, 20}));
    EXPECT_FLOAT_EQ(CommandOf(fill)->uv.width, 0.25f);

    // Out of range on purpose: the frame brings both the value and the fill back to 1.
    bar.value = 3;
    engine.RunFrame();
    EXPECT_FLOAT_EQ(bar.value, 1);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1);
    engine.RunFrame();
    // Three frames ran and one change was announced; the last frame, where nothing moved, adds
    // none.
    EXPECT_EQ(changes, 1);
}

TEST_F(UiTest, ASliderFollowsThePointerThatHoldsIt)
{
    ui::Sprite& track = Make<ui::Sprite>("track", 100, 100, 200, 20);
    track.Owner().AddComponent<ui::HitBox>();
    ui::Slider& slider = track.Owner().AddComponent<ui::Slider>();
    slider.value = 0.5f;
    // The track runs from x 100 to 300, so the press gives (150 - 100) / 200 = 0.25.
    input.Press({150, 110});
    engine.RunFrame();
    EXPECT_FLOAT_EQ(slider.value, 0.25f);
    // The held slider keeps following although the pointer has left the track: (600 - 100) / 200 =
    // 2.5, clamped to 1.
    input.Move({600, 300});
    engine.RunFrame();
    EXPECT_FLOAT_EQ(slider.value, 1);
    input.Release({600, 300});
    // A press outside the track does not take hold of the slider. If it did, the value would drop
    // to 0.
    input.Press({10, 10});
    engine.RunFrame();
    EXPECT_FLOAT_EQ(slider.value, 1);
}

// ---- Scroll view

class ScrollViewTest : public UiTest {
protected:
    // The window is 100 px high and the rows below add up to 5 * 50 = 250, which leaves 150 px to
    // scroll.
    ui::ScrollView& view = Make<ui::ScrollView>("view", 100, 100, 200, 100);
    std::vector<PressRecorder*> rows;

    void SetUp() override
    {
        view.Owner().AddComponent<ui::HitBox>();
        // Rows are children of the view, so their positions count from its corner: row i starts at
        // screen y 100 + 50 * i.
        for (int i = 0; i < 5; ++i) rows.push_back(&MakePressable<ui::Sprite>("row" + std::to_string(i), 0, i * 50, 200, 50, &view.Owner()));
        engine.RunFrame();
    }
    const ui::Widget& Row(int i) const { return *rows[static_cast<size_t>(i)]->Owner().GetComponent<ui::Widget>(); }
};

TEST_F(ScrollViewTest, ClipsWhatLiesBelowToItsWindow)
{
    // Row 3 starts at y 250, below the window, yet its clip is the view's window and not its own
    // rectangle.
    EXPECT_EQ(Row(3).ClipRect(), (PixelRect{100, 100, 200, 100}));
    ASSERT_NE(CommandOf(Row(1)), nullptr);
    EXPECT_EQ(CommandOf(Row(2)), nullptr);  // wholly outside the window: not drawn
    EXPECT_EQ(view.Content(), (PixelRect{100, 100, 200, 250}));
}

TEST_F(ScrollViewTest, ADragScrollsWithinTheContentAndDoesNotClick)
{
    // This lands on row 1, which spans y 150 to 200, so that row's recorder hears the press.
    input.Press({150, 190});
    engine.RunFrame();
    input.Move({150, 185});  // under the drag threshold
    engine.RunFrame();
    EXPECT_FLOAT_EQ(view.offset.y, 0);
    input.Move({150, 120});
    engine.RunFrame();
    // Measured from where the press began, 190 - 120 = 70, so the pixels moved under the threshold
    // are not lost. Row 1 goes from 150 to 80.
    EXPECT_FLOAT_EQ(view.offset.y, 70);
    EXPECT_EQ(Row(1).ScreenRect().y, 80);
    // The drag asks for 690 px but stops at the content's end, 250 - 100 = 150.
    input.Move({150, -500});
    engine.RunFrame();
    EXPECT_FLOAT_EQ(view.offset.y, 150);  // the last row's bottom meets the window's
    input.Release({150, -500});
    engine.RunFrame();
    // The release is heard but no click follows, because the press turned into a drag.
    EXPECT_EQ(rows[1]->heard, Heard({"press", "release"}));
    EXPECT_EQ(Row(4).ScreenRect(), (PixelRect{100, 150, 200, 50}));

    view.ScrollBy({0, -1000});
    EXPECT_FLOAT_EQ(view.offset.y, 0);
    view.ScrollBy({50, 0});  // not a horizontal view
    EXPECT_FLOAT_EQ(view.offset.x, 0);
}

TEST_F(ScrollViewTest, TheWheelScrollsItByStepsOfPixels)
{
    input.Hover(Vector2{150, 150});
    // Wheel down is negative while the offset grows downwards, so the sign turns round. The
    // expected value holds only as long as two steps stay within the view's 150 px of travel.
    input.Scroll({0, -2});
    engine.RunFrame();
    EXPECT_FLOAT_EQ(view.offset.y, 2 * ui::ScrollView::PixelsPerStep);
}

// ---- Floating label

TEST_F(UiTest, AFloatingLabelSitsWhereTheCameraSeesItsTargetAndHidesBehindIt)
{
    SceneObject& cameraObject = SceneObject::Create("camera");
    cameraObject.tag = "MainCamera";
    cameraObject.AddComponent<Camera>();
    SceneObject& truck = SceneObject::Create("truck");
    truck.transform().SetPosition({0, 0, 10});
    ui::FloatingLabel& name = Make<ui::FloatingLabel>("name", 0, 0, 100, 20);
    name.pivot = {0.5f, 1};
    name.target = &truck;
    engine.RunFrame();
    EXPECT_TRUE(name.Shown());
    // A target straight ahead appears at the screen's centre, 640, 360. Pivot {0.5, 1} puts the
    // label's bottom centre there, so its left is 640 - 50 = 590 and its top 360 - 20 = 340.
    EXPECT_EQ(name.ScreenRect(), (PixelRect{590, 340, 100, 20}));

    name.worldOffset = {0, 2, 0};
    engine.RunFrame();
    const Vector3 seen = Camera::Main()->WorldToScreenPoint({0, 2, 10});
    // The camera counts y from the bottom of the screen and the label from the top, hence 720 - y.
    // The label sits on whole pixels, so up to one may differ.
    EXPECT_NEAR(name.ScreenRect().Bottom(), 720 - seen.y, 1.0f);
    EXPECT_LT(name.ScreenRect().Bottom(), 360);

    truck.transform().SetPosition({0, 0, -10});
    engine.RunFrame();
    EXPECT_FALSE(name.Shown());
    EXPECT_EQ(CommandOf(name), nullptr);

    // Back in view first, so that the label can only be hidden because its target is gone.
    truck.transform().SetPosition({0, 0, 10});
    Destroy(&truck);
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_FALSE(name.Shown());
}

// ---- What widgets draw

TEST_F(UiTest, LabelsDrawTheirColourRunsWithTheFinalAlpha)
{
    ui::Label& line = Make<ui::Label>("chat", 10, 20, 300, 40);
    // The colour code splits the text into two spans. Without wrapping the label cuts at maxLines
    // itself, so "third" is not handed on.
    line.text = "[85F857]Anna[-]: hi\nsecond\nthird";
    line.color = Color(1, 1, 1, 0.5f);
    line.maxLines = 2;
    line.alignment = ui::TextAlignment::Left;
    engine.RunFrame();
    const DrawCommand* command = CommandOf(line);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->kind, DrawKind::Text);
    EXPECT_EQ(command->rect, (PixelRect{10, 20, 300, 40}));
    EXPECT_EQ(command->alignment, ui::TextAlignment::Left);
    // The label's alpha of 0.5 also applies to the colour named in the markup, so a fading label
    // fades as a whole.
    const std::vector<ui::TextSpan> expected{{"Anna", Color::FromBytes(0x85, 0xF8, 0x57).WithAlpha(0.5f)}, {": hi\nsecond", Color(1, 1, 1, 0.5f)}};
    EXPECT_EQ(command->spans, expected);

    // Wrapped lines are counted by the renderer, so the label hands all of them on.
    line.wrap = true;
    engine.RunFrame();
    EXPECT_EQ(CommandOf(line)->spans.back().text, ": hi\nsecond\nthird");
    EXPECT_TRUE(CommandOf(line)->wrap);
    EXPECT_EQ(CommandOf(line)->maxLines, 2);

    // With encoding off the brackets are plain text, and the first span is the raw string, codes
    // included.
    line.encoding = false;
    line.maxLines = 0;
    engine.RunFrame();
    EXPECT_EQ(CommandOf(line)->spans.front().text, line.text);

    line.text = "";
    engine.RunFrame();
    EXPECT_EQ(CommandOf(line), nullptr);
}

TEST_F(UiTest, SpritesCutTheirFillFromTheNamedSide)
{
    // The rectangle is in screen pixels from the top left, the uv from the texture's lower left.
    // So a fill from the bottom has rect y 40 - 10 = 30 but uv y 0, and one from the top has rect
    // y 0 but uv y 0.75.
    struct Case {
        ui::FillDirection direction;
        PixelRect rect;
        Rect uv;
    };
    const Case cases[] = {
        {ui::FillDirection::LeftToRight, {0, 0, 25, 40}, {0, 0, 0.25f, 1}},
        {ui::FillDirection::RightToLeft, {75, 0, 25, 40}, {0.75f, 0, 0.25f, 1}},
        {ui::FillDirection::BottomToTop, {0, 30, 100, 10}, {0, 0, 1, 0.25f}},
        {ui::FillDirection::TopToBottom, {0, 0, 100, 10}, {0, 0.75f, 1, 0.25f}},
    };
    ui::Sprite& sprite = Make<ui::Sprite>("gauge", 0, 0, 100, 40);
    sprite.fillAmount = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        sprite.fillDirection = c.direction;
        engine.RunFrame();
        const DrawCommand* command = CommandOf(sprite);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->rect, c.rect);
        EXPECT_FLOAT_EQ(command->uv.x, c.uv.x);
        EXPECT_FLOAT_EQ(command->uv.y, c.uv.y);
        EXPECT_FLOAT_EQ(command->uv.width, c.uv.width);
        EXPECT_FLOAT_EQ(command->uv.height, c.uv.height);
    }
    // An empty fill gives no command at all, not one of zero size.
    sprite.fillAmount = 0;
    engine.RunFrame();
    EXPECT_EQ(CommandOf(sprite), nullptr);
}

TEST_F(UiTest, SpritesFindTheirPictureInAContentAtlasOrImage)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "ui_sprite_content";
    // Clears what an interrupted earlier run may have left under the same fixed name.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "UI");
    auto image = Texture::Create(64, 32);
    image->Fill(Color::red);
    const auto png = image->EncodeToPng();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // sprite asks for it. Binary mode keeps the PNG bytes unchanged.
    std::ofstream(root / "UI" / "hud.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Entries are x, y, width and height, counted from the image's top left.
    std::ofstream(root / "UI" / "hud.json") << R"({"image": "hud.png", "sprites": {"wheel": [16, 0, 32, 8], "plate": [0, 0, 32, 32, 8], "odd": [0, 0, "32", 32]}})";
    // The roots are shared by the whole process, so the former ones are kept to be put back for
    // other tests.
    const auto previousRoots = ContentRoots::Get();
    ContentRoots::Set({root});

    ui::Sprite& fromAtlas = Make<ui::Sprite>("wheel", 0, 0, 32, 32);
    fromAtlas.atlas = "UI/hud";
    fromAtlas.spriteName = "wheel";
    ui::Sprite& fromFile = Make<ui::Sprite>("whole", 40, 0, 32, 32);
    // Without an atlas the sprite's name is itself the content path of an image file.
    fromFile.spriteName = "UI/hud.png";
    ui::Sprite& missing = Make<ui::Sprite>("missing", 80, 0, 32, 32);
    missing.atlas = "UI/hud";
    missing.spriteName = "nope";
    ui::Picture& picture = Make<ui::Picture>("picture", 120, 0, 32, 32);
    ScopedLogCapture log;
    engine.RunFrame();
    engine.RunFrame();
    // Roots and folder are restored before the checks, since a failing ASSERT leaves the test at
    // once. The draw commands from the last frame are enough for what follows.
    ContentRoots::Set(previousRoots);
    std::filesystem::remove_all(root);

    // Stays usable down to the mipmap check because no frame runs before it; keep new frames below
    // that line.
    const DrawCommand* atlasCommand = CommandOf(fromAtlas);
    ASSERT_NE(atlasCommand, nullptr);
    ASSERT_TRUE(atlasCommand->texture);
    EXPECT_EQ(atlasCommand->texture->Width(), 64);
    // Pixels from the image's top left become coordinates from its lower left.
    EXPECT_FLOAT_EQ(atlasCommand->uv.x, 0.25f);
    EXPECT_FLOAT_EQ(atlasCommand->uv.y, 0.75f);
    EXPECT_FLOAT_EQ(atlasCommand->uv.width, 0.5f);
    EXPECT_FLOAT_EQ(atlasCommand->uv.height, 0.25f);
    ASSERT_NE(CommandOf(fromFile), nullptr);
    ASSERT_TRUE(CommandOf(fromFile)->texture);
    EXPECT_FLOAT_EQ(CommandOf(fromFile)->uv.width, 1);
    EXPECT_EQ(CommandOf(missing), nullptr);
    EXPECT_TRUE(log.Contains("UI/hud/nope"));
    // The fifth number is the picture's border for slicing; an atlas is mipmapped, as its pictures
    // are drawn smaller than stored; an entry that is not four or five whole numbers is left out.
    ContentRoots::Set({root});
    // The folder is already deleted, so these lookups are answered from the atlas loaded during
    // the frames.
    EXPECT_EQ(ui::SpriteLibrary::Current().Find("UI/hud", "plate")->border, 8);
    EXPECT_EQ(ui::SpriteLibrary::Current().Find("UI/hud", "wheel")->border, 0);
    EXPECT_TRUE(atlasCommand->texture->HasMipmaps());
    EXPECT_FALSE(ui::SpriteLibrary::Current().Find("UI/hud", "odd"));
    ContentRoots::Set(previousRoots);
    EXPECT_EQ(CommandOf(picture), nullptr);

    picture.texture = image;
    engine.RunFrame();
    ASSERT_NE(CommandOf(picture), nullptr);
    EXPECT_EQ(CommandOf(picture)->texture, image);
}

// A plate sliced into nine keeps its corners' shape on any rectangle: corners at the sprite's
// border (scaled with the layout, at most half the shorter side), edges and middle stretched.
TEST_F(UiTest, SlicedSpritesKeepTheirCornersAndStretchTheRest)
{
    auto image = Texture::Create(128, 64);
    // Two borders are in play: 16 is in pixels of the stored picture and sets where the texture is
    // cut, while sliceBorder below is in layout units and sets the corners' size on screen.
    ui::SpriteLibrary::Current().AddAtlas("plates", image, {{"plate", {0, 0, 64, 64}}}, {{"plate", 16}});
    SceneObject& root = SceneObject::Create("hud");
    auto& scaled = root.AddComponent<ui::ScaledRoot>();
    // The layout scales by screen height over this: 1 at 720, and 2 at the 1440 used further down.
    scaled.referenceHeight = 720;
    ui::Sprite& plate = Make<ui::Sprite>("plate", 10, 20, 200, 60, &root);
    plate.atlas = "plates";
    plate.spriteName = "plate";
    plate.sliceBorder = 12;
    engine.RunFrame();
    std::vector<DrawCommand> parts = CommandsOf(plate);
    ASSERT_EQ(parts.size(), 9u);
    // Top left, middle, bottom right; rows from the top of the screen, which is the texture's top.
    EXPECT_EQ(parts[0].rect, (PixelRect{10, 20, 12, 12}));
    // The image is 128 by 64, so a 16 px corner is 16 / 128 = 0.125 wide and 16 / 64 = 0.25 high.
    // The top row starts at 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(parts[0].uv.x, 0);
    EXPECT_FLOAT_EQ(parts[0].uv.y, 0.75f);
    EXPECT_FLOAT_EQ(parts[0].uv.width, 0.125f);
    EXPECT_FLOAT_EQ(parts[0].uv.height, 0.25f);
    // What the corners leave: 200 - 24 = 176 by 60 - 24 = 36. Its texture part is the 32 px
    // between the borders, 32 / 128 = 0.25 wide and 32 / 64 = 0.5 high.
    EXPECT_EQ(parts[4].rect, (PixelRect{22, 32, 176, 36}));
    EXPECT_FLOAT_EQ(parts[4].uv.x, 0.125f);
    EXPECT_FLOAT_EQ(parts[4].uv.width, 0.25f);
    EXPECT_FLOAT_EQ(parts[4].uv.height, 0.5f);
    EXPECT_EQ(parts[8].rect, (PixelRect{198, 68, 12, 12}));
    EXPECT_FLOAT_EQ(parts[8].uv.y, 0);

    // Thin: the border gives way to half the height, and the empty middle row is left out.
    plate.SetSize(200, 10);
    engine.RunFrame();
    parts = CommandsOf(plate);
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0].rect, (PixelRect{10, 20, 5, 5}));

    // Twice the layout's size: twice the corners.
    plate.SetSize(200, 60);
    UseHeadlessScreen(2560, 1440);
    engine.RunFrame();
    parts = CommandsOf(plate);
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_EQ(parts[0].rect, (PixelRect{20, 40, 24, 24}));

    // Partly filled or without a border of its own: one stretched picture.
    plate.fillAmount = 0.5f;
    engine.RunFrame();
    EXPECT_EQ(CommandsOf(plate).size(), 1u);
    plate.fillAmount = 1;
    // Zero turns slicing off even though the atlas still gives this picture a border of 16.
    plate.sliceBorder = 0;
    engine.RunFrame();
    EXPECT_EQ(CommandsOf(plate).size(), 1u);
}

// ---- Content

TEST_F(UiTest, AHudTemplateFromContentLaysOutAndTakesPresses)
{
    std::string error;
    const auto document = ContentReader::ReadJsonFile(GAME_FIXTURES_DIR "/ui/hud.json", error);
    ASSERT_TRUE(document) << error;
    auto hud = ContentReader::BuildTemplate(*document, "hud.json", error);
    ASSERT_TRUE(hud) << error;
    // The template is only the pattern; the copy made here is what gets laid out and pressed.
    SceneObject* live = Instantiate(*hud);
    ASSERT_NE(live, nullptr);
    engine.RunFrame();

    const auto widget = [&](const char* path) { return live->transform().Find(path)->Owner().GetComponent<ui::Widget>(); };
    // Held to the right edge: 1040 + 240 = 1280.
    EXPECT_EQ(widget("money")->ScreenRect(), (PixelRect{1040, 0, 240, 30}));
    EXPECT_EQ(static_cast<ui::Label*>(widget("money"))->alignment, ui::TextAlignment::Right);
    EXPECT_EQ(widget("pause")->ScreenRect(), (PixelRect{588, 636, 64, 64}));
    // Centred in its parent: (64 - 32) / 2 = 16 px in from the button's corner at 588, 636.
    EXPECT_EQ(widget("pause/icon")->ScreenRect(), (PixelRect{604, 652, 32, 32}));
    EXPECT_EQ(widget("fuel/fill")->ScreenRect(), (PixelRect{20, 60, 200, 16}));
    ASSERT_NE(CommandOf(*widget("fuel/fill")), nullptr);
    EXPECT_EQ(CommandOf(*widget("fuel/fill"))->rect.width, 100);  // the bar's value fills half

    // The button tints its icon, and the padding widens what takes the press.
    SceneObject& pause = live->transform().Find("pause")->Owner();
    PressRecorder& heard = pause.AddComponent<PressRecorder>();
    // Two pixels left of the button's edge at 588, so only the padding can catch this press.
    input.Press({586, 640});
    engine.RunFrame();
    EXPECT_EQ(heard.heard, Heard({"press"}));
    EXPECT_EQ(widget("pause/icon")->color, Color(0.5f, 0, 0));
    EXPECT_EQ(widget("pause")->color, Color::white);
}

TEST(UiRegistrationTest, EveryWidgetIsRegisteredWithItsBasesFields)
{
    for (const char* name : {"ui::Widget", "ui::Panel", "ui::Label", "ui::Sprite", "ui::Picture", "ui::HitBox", "ui::Button",
                             "ui::ProgressBar", "ui::Slider", "ui::TextInput", "ui::Grid", "ui::TextList", "ui::ScrollView",
                             "ui::FloatingLabel", "ui::ScaledRoot"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
    const ComponentType* floating = ComponentRegistry::Find("ui::FloatingLabel");
    // The lookup has to reach through the base types: the last two are the floating label's own
    // fields, and the others come from the label and widget types beneath it.
    for (const char* field : {"depth", "anchor", "text", "key", "target", "worldOffset"}) EXPECT_NE(floating->FindField(field), nullptr) << field;
    EXPECT_NE(ComponentRegistry::Find("ui::Slider")->FindField("foreground"), nullptr);
}

}  // namespace
