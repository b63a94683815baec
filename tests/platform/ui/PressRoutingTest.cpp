/*
 * Follows pointer input from the manual feed to the components of the object it lands on. Input is
 * queued on the feed and takes effect when a frame runs; the recorders then show which object
 * heard press, release and click, and in what order. The object pressed first keeps the pointer
 * until its release, and a click needs that release to land on it too. Around this the tests cover
 * what decides the target (panel, depth, hit box, clipping) and the state that presses and
 * hovering leave behind: selection, hovered object and button tint.
 */
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace {

// A second listener on the same object: every component of the pressed object hears it.
class SecondListener : public Component {
public:
    int presses = 0, releases = 0, clicks = 0;
    // The conditional yields the counter itself, not a copy, so the increment lands on the member
    // chosen.
    void OnPress(bool isDown) override { ++(isDown ? presses : releases); }
    void OnClick() override { ++clicks; }
};

class PressRoutingTest : public UiTest {
protected:
    // Covers x 100 to 300 and y 100 to 150, measured from the top-left corner; the two points
    // below are chosen against this.
    PressRecorder& button = MakePressable("button", 100, 100, 200, 50);
    const Vector2 inside{150, 120};
    const Vector2 outside{500, 500};
};

TEST_F(PressRoutingTest, PressThenReleaseOverTheWidgetClicks)
{
    input.Press(inside);
    engine.RunFrame();
    EXPECT_EQ(button.heard, Heard({"press"}));
    EXPECT_TRUE(ui::UiSystem::Current().IsHeld(button.Owner()));

    // Still within the button, so a small drag does not cost the click.
    input.Move({160, 125});
    engine.RunFrame();
    input.Release({160, 125});
    engine.RunFrame();
    EXPECT_EQ(button.heard, Heard({"press", "release", "click"}));
    EXPECT_FALSE(ui::UiSystem::Current().IsHeld(button.Owner()));
}

TEST_F(PressRoutingTest, EveryComponentOfThePressedObjectHearsIt)
{
    SecondListener& second = button.Owner().AddComponent<SecondListener>();
    // Press and release both arrive before a single frame, which has to deliver the two in order.
    input.Tap(inside);
    engine.RunFrame();
    EXPECT_EQ(button.heard, Heard({"press", "release", "click"}));
    EXPECT_EQ(second.presses, 1);
    EXPECT_EQ(second.releases, 1);
    EXPECT_EQ(second.clicks, 1);
}

TEST_F(PressRoutingTest, AReleaseOutsideGoesToThePressedObjectWithoutAClick)
{
    // Spans 400 to 600 both ways and so contains the release point: the widget under the pointer
    // must not get a release for a press it never had.
    PressRecorder& other = MakePressable("other", 400, 400, 200, 200);
    input.Press(inside);
    engine.RunFrame();
    input.Move(outside);
    engine.RunFrame();
    input.Release(outside);
    engine.RunFrame();
    EXPECT_EQ(button.heard, Heard({"press", "release"}));
    EXPECT_TRUE(other.heard.empty());
}

TEST_F(PressRoutingTest, ACancelledTouchReleasesWithoutAClick)
{
    input.Press(inside);
    input.Cancel(inside);
    engine.RunFrame();
    EXPECT_EQ(button.heard, Heard({"press", "release"}));
}

TEST_F(PressRoutingTest, InactiveOrUnpressableWidgetsGetNothing)
{
    // Each way of switching the button off, then back on.
    struct Case {
        const char* how;
        // Called with false, then true, for each case. The lambdas hold the object by reference,
        // and it outlives the table.
        std::function<void(bool)> set;
    };
    SceneObject& object = button.Owner();
    const Case cases[] = {
        {"object inactive", [&](bool on) { object.SetActive(on); }},
        {"hit box disabled", [&](bool on) { object.GetComponent<ui::HitBox>()->SetEnabled(on); }},
        {"widget disabled", [&](bool on) { object.GetComponent<ui::Widget>()->SetEnabled(on); }},
        {"button not interactable", [&](bool on) {
             // The recorder's object starts without a Button. It gets one when this last case
             // first runs, so the cases before it show that a plain widget with a hit box is
             // enough to be pressed.
             ui::Button* b = object.GetComponent<ui::Button>();
             if (!b) b = &object.AddComponent<ui::Button>();
             b->interactable = on;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        button.heard.clear();
        c.set(false);
        input.Tap(inside);
        engine.RunFrame();
        EXPECT_TRUE(button.heard.empty());
        c.set(true);
        input.Tap(inside);
        engine.RunFrame();
        EXPECT_EQ(button.heard, Heard({"press", "release", "click"}));
    }
}

TEST_F(PressRoutingTest, TheTopmostOfTwoOverlappingWidgetsWins)
{
    // Spans x 120 to 220 and y 110 to 210, so the tapped point (150, 120) lies in both widgets and
    // depth alone decides.
    PressRecorder& over = MakePressable("over", 120, 110, 100, 100);
    over.Owner().GetComponent<ui::Widget>()->depth = 1;
    input.Tap(inside);
    engine.RunFrame();
    EXPECT_EQ(over.heard, Heard({"press", "release", "click"}));
    EXPECT_TRUE(button.heard.empty());

    // Lower its depth and the first one is on top again.
    over.heard.clear();
    over.Owner().GetComponent<ui::Widget>()->depth = -1;
    input.Tap(inside);
    engine.RunFrame();
    EXPECT_TRUE(over.heard.empty());
    EXPECT_EQ(button.heard, Heard({"press", "release", "click"}));

    // A widget without a hit box on top does not block what lies below.
    Make<ui::Widget>("decoration", 100, 100, 300, 300).depth = 10;
    button.heard.clear();
    input.Tap(inside);
    engine.RunFrame();
    EXPECT_EQ(button.heard, Heard({"press", "release", "click"}));
}

TEST_F(PressRoutingTest, APanelInFrontTakesThePressOverAnyDepthBehindIt)
{
    // Panels are compared before widgets: a depth of 100 on a button outside the dialog still
    // loses to a widget left at its default depth inside a panel of depth 5.
    button.Owner().GetComponent<ui::Widget>()->depth = 100;
    SceneObject& dialog = SceneObject::Create("dialog");
    dialog.AddComponent<ui::Panel>().depth = 5;
    PressRecorder& ok = MakePressable("ok", 100, 100, 50, 50, &dialog);
    input.Tap({110, 110});
    engine.RunFrame();
    EXPECT_EQ(ok.heard, Heard({"press", "release", "click"}));
    EXPECT_TRUE(button.heard.empty());
}

TEST_F(PressRoutingTest, FingersArePressedAndReleasedOnTheirOwn)
{
    PressRecorder& other = MakePressable("other", 400, 400, 100, 100);
    // The second argument is the finger. Each has its own pressed object, so lifting finger 1
    // clicks its widget while finger 0 still holds the button.
    input.Press(inside, 0);
    input.Press({450, 450}, 1);
    engine.RunFrame();
    input.Release({450, 450}, 1);
    engine.RunFrame();
    EXPECT_EQ(other.heard, Heard({"press", "release", "click"}));
    EXPECT_EQ(button.heard, Heard({"press"}));
    input.Release(inside, 0);
    engine.RunFrame();
    EXPECT_EQ(button.heard, Heard({"press", "release", "click"}));
}

TEST_F(PressRoutingTest, APressSelectsItsObjectAndAPressOnNothingClearsTheSelection)
{
    ui::UiSystem& ui = ui::UiSystem::Current();
    EXPECT_EQ(ui.Selected(), nullptr);
    input.Tap(inside);
    engine.RunFrame();
    EXPECT_EQ(ui.Selected(), &button.Owner());
    input.Tap(outside);
    engine.RunFrame();
    EXPECT_EQ(ui.Selected(), nullptr);
}

TEST_F(PressRoutingTest, TheSelectionCanBeSetReadClearedAndPressedByAPad)
{
    ui::UiSystem& ui = ui::UiSystem::Current();
    PressRecorder& other = MakePressable("other", 400, 400, 100, 100);
    ui.SetSelected(&other.Owner());
    EXPECT_EQ(ui.Selected(), &other.Owner());
    // Delivers the whole sequence at once, with no frame in between. With nothing selected the
    // call further down does nothing, so the count stays at three.
    ui.PressSelected();
    EXPECT_EQ(other.heard, Heard({"press", "release", "click"}));
    ui.ClearSelected();
    EXPECT_EQ(ui.Selected(), nullptr);
    ui.PressSelected();
    EXPECT_EQ(other.heard.size(), 3u);

    ui.SetSelected(&other.Owner());
    Destroy(&other.Owner());
    engine.RunFrame();
    EXPECT_EQ(ui.Selected(), nullptr);
}

TEST_F(PressRoutingTest, APressedObjectDestroyedBeforeTheReleaseIsForgotten)
{
    input.Press(inside);
    engine.RunFrame();
    // The recorder goes with its object, so nothing may be read from it afterwards; the test rests
    // on the late release finding no target.
    Destroy(&button.Owner());
    engine.RunFrame();
    input.Release(inside);
    engine.RunFrame();  // nothing left to call, and nothing else gets the release
    EXPECT_EQ(ui::UiSystem::Current().HitTest(inside), nullptr);
}

TEST_F(PressRoutingTest, ButtonsShowTheirStateColours)
{
    ui::Button& tint = button.Owner().AddComponent<ui::Button>();
    tint.defaultColor = Color::white;
    tint.hoverColor = Color::yellow;
    tint.pressedColor = Color::red;
    tint.disabledColor = Color::gray;
    ui::Widget& face = *button.Owner().GetComponent<ui::Widget>();
    face.color.a = 0.5f;
    // The state colours are opaque while the face has alpha 0.5, so alpha is levelled to 1 here
    // and compared separately at the end.
    const auto rgb = [&] { return face.color.WithAlpha(1); };

    engine.RunFrame();
    EXPECT_EQ(rgb(), Color::white);
    input.Hover(inside);
    engine.RunFrame();
    EXPECT_EQ(rgb(), Color::yellow);
    input.Press(inside);
    engine.RunFrame();
    EXPECT_EQ(rgb(), Color::red);
    input.Release(inside);
    // The pointer leaves in the same frame as the release; left in place, it would bring back the
    // hover colour instead of the default.
    input.Hover(std::nullopt);
    engine.RunFrame();
    EXPECT_EQ(rgb(), Color::white);
    tint.interactable = false;
    engine.RunFrame();
    EXPECT_EQ(rgb(), Color::gray);
    EXPECT_FLOAT_EQ(face.color.a, 0.5f);  // the tint keeps the widget's alpha
}

TEST_F(PressRoutingTest, GameCodeMaySetTheHoveredObjectUntilTheMouseMoves)
{
    ui::UiSystem& ui = ui::UiSystem::Current();
    PressRecorder& other = MakePressable("other", 400, 400, 100, 100);
    input.Hover(inside);
    engine.RunFrame();
    EXPECT_EQ(ui.Hovered(), &button.Owner());
    // The mouse still rests on the button for two more frames, yet does not win the hover back,
    // because only a move counts.
    ui.SetHovered(&other.Owner());
    engine.RunFrames(2);
    EXPECT_EQ(ui.Hovered(), &other.Owner());
    // The other widget ends exactly at (500, 500), so an empty hover here also requires the right
    // and bottom edges to count as outside.
    input.Hover(outside);
    engine.RunFrame();
    EXPECT_EQ(ui.Hovered(), nullptr);
}

TEST_F(PressRoutingTest, PressesOutsideAScrollViewsWindowMissWhatItHides)
{
    SceneObject& viewObject = SceneObject::Create("view");
    ui::ScrollView& view = viewObject.AddComponent<ui::ScrollView>();
    view.anchor = view.pivot = {0, 0};
    view.SetSize(200, 100);
    // The view's window covers x 600 to 800 and y 0 to 100. Local y points up, hence the negated
    // top offset.
    viewObject.transform().SetLocalPosition({600, -0, 0});
    // Spans y 80 to 140 on the screen: the tap at y 90 hits the visible part, the one at y 120 is
    // inside the row but below the window.
    PressRecorder& row = MakePressable("row", 0, 80, 200, 60, &viewObject);  // half below the window
    input.Tap({650, 90});
    engine.RunFrame();
    EXPECT_EQ(row.heard, Heard({"press", "release", "click"}));
    row.heard.clear();
    input.Tap({650, 120});
    engine.RunFrame();
    EXPECT_TRUE(row.heard.empty());
}

}  // namespace
