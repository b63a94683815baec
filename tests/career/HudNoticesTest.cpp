/*
 * Checks the timing of the HUD's moving parts: a panel that slides in and out, a popup line that
 * goes away after three seconds, and a map marker that returns three seconds after it is released.
 * The objects are built by hand, and time passes only when a test runs the engine, so the checks
 * can sit 0.1 s before and after a deadline. The panel also depends on the static
 * MainGameplay::paused, which outlives a test and has to be put back to false.
 */
#include "career/FlyPanel.h"
#include "career/MainGameplay.h"
#include "career/Point.h"
#include "career/Popup.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/ui/Label.h"
#include "traffic/Police.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float SlideSeconds = 0.4f;

AnimationClip Slide(const char* name, Vector3 from, Vector3 to)
{
    AnimationClip clip;
    clip.name = name;
    clip.length = SlideSeconds;
    // The empty path aims the track at the object that holds the player. Its two keys span the
    // whole clip, so the move ends when the clip does.
    clip.tracks.push_back({"", AnimatedProperty::LocalPosition, {{0, from}, {SlideSeconds, to}}});
    return clip;
}

// A panel as the gameplay scene lays it out: the component on the panel's own root, which starts
// inactive, with the two slides on the same object.
class FlyPanelTest : public ::testing::Test {
protected:
    FlyPanelTest()
    {
        // The flag is shared by the whole process, so it is cleared here and again in the
        // destructor; left set, it would make an animated Hide close at once.
        MainGameplay::paused = false;
        root = &SceneObject::Create("Panel");
        // Inactive before the components are added, so the panel is off screen until Show switches
        // it on.
        root->SetActive(false);
        auto* player = &root->AddComponent<AnimationPlayer>();
        // Otherwise switching the root on could start a clip that Show(false) didn't ask for.
        player->playAutomatically = false;
        player->clips = {Slide("top_slide_anim", {0, 683, 0}, {}), Slide("out_slide_anim", {}, {0, 683, 0})};
        panel = &root->AddComponent<FlyPanel>();
        panel->main_obj = root;
    }
    ~FlyPanelTest() override { MainGameplay::paused = false; }

    bool OnScreen() const { return root->ActiveSelf(); }
    float Height() const { return root->transform().LocalPosition().y; }

    // Declared as a member so that it exists before the constructor's body creates the objects.
    Engine engine;
    SceneObject* root = nullptr;
    FlyPanel* panel = nullptr;
};

TEST_F(FlyPanelTest, ShowSlidesInFromAboveTheScreen)
{
    panel->Show(true);
    EXPECT_TRUE(panel->active);
    EXPECT_TRUE(OnScreen());
    // No frame has run yet: Show itself puts the panel at the slide's first position, so it can't
    // flash at its resting place.
    EXPECT_FLOAT_EQ(Height(), 683);
    engine.RunFor(SlideSeconds + 0.1f);
    EXPECT_FLOAT_EQ(Height(), 0);
}

TEST_F(FlyPanelTest, AnAnimatedHideWaitsForTheSlideUnlessPausedOrUnanimated)
{
    struct Case {
        const char* name;
        bool animated;
        bool paused;
        bool stillShownAfterTheCall;
    };
    // Only an animated hide outside the pause leaves the panel up after the call; the other two
    // close it before Hide returns.
    const Case cases[] = {{"animated", true, false, true}, {"animated while paused", true, true, false},
                          {"at once", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the panel afresh for each case, since the one before left it closed.
        panel->Show(false);
        engine.RunFrame();
        MainGameplay::paused = c.paused;
        panel->Hide(c.animated);
        EXPECT_EQ(panel->active, c.stillShownAfterTheCall);
        EXPECT_EQ(OnScreen(), c.stillShownAfterTheCall);
        // 0.3 s into a slide of 0.4 s; the 0.2 s run below takes it to 0.5 s, past the end.
        engine.RunFor(SlideSeconds - 0.1f);
        EXPECT_EQ(panel->active, c.stillShownAfterTheCall) << "counts as shown while it slides out";
        EXPECT_EQ(OnScreen(), c.stillShownAfterTheCall);
        engine.RunFor(0.2f);
        EXPECT_FALSE(panel->active);
        EXPECT_FALSE(OnScreen());
        // Reset before the next case calls Show, which should not run under the pause.
        MainGameplay::paused = false;
    }
}

// Opened again while it slides out, the panel stays open: the earlier slide no longer closes it,
// and it comes to rest on screen, whether it slides in again or not.
TEST_F(FlyPanelTest, AShowDuringTheSlideOutKeepsThePanelOpen)
{
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "slides in again" : "shown at once");
        panel->Show(false);
        engine.RunFrame();
        panel->Hide(true);
        // Stops 0.2 s into the slide, so the close it would have led to is still 0.2 s away when
        // Show is called.
        engine.RunFor(SlideSeconds / 2);
        ASSERT_GT(Height(), 0) << "half way out";
        panel->Show(animated);
        // 1.2 s covers both the rest of the old slide and a complete new one, so a close left over
        // from the first Hide would show up here.
        engine.RunFor(SlideSeconds * 3);
        EXPECT_TRUE(panel->active);
        EXPECT_TRUE(OnScreen());
        EXPECT_FLOAT_EQ(Height(), 0);
        panel->Hide(false);
    }
}

TEST_F(FlyPanelTest, AShowWithoutTheSlideAppearsInPlaceAfterASlideOut)
{
    panel->Show(true);
    engine.RunFor(SlideSeconds + 0.1f);
    panel->Hide(true);
    engine.RunFor(SlideSeconds + 0.1f);
    // The slide out has left the panel at height 683. Show(false) must bring it back to 0 itself,
    // as no frame runs before the checks.
    ASSERT_FALSE(OnScreen());
    panel->Show(false);
    EXPECT_TRUE(OnScreen());
    EXPECT_FLOAT_EQ(Height(), 0);
}

TEST(FlyPanelStartTest, StartHiddenHidesBeforeTheFirstFrameUnlessShownFirst)
{
    for (bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "shown before its first frame" : "left alone");
        Engine fresh;
        // Here the component sits above the panel's root, which the scene leaves active.
        SceneObject* other = &SceneObject::Create("Other");
        auto* hidden = &other->AddComponent<FlyPanel>();
        // The hidden object is a child of the component's own object, so hiding it leaves the
        // component's object active.
        hidden->main_obj = SceneObject::Create("Body");
        hidden->main_obj->transform().SetParent(&other->transform());
        hidden->start_hidden = true;
        hidden->active = true; // the scene's value, kept
        if (shownFirst) hidden->Show(false);
        fresh.RunFrame();
        EXPECT_EQ(hidden->main_obj->ActiveSelf(), shownFirst);
        // Holds in both cases: hiding at the start switches off only the object, so active can be
        // true while nothing is on screen.
        EXPECT_TRUE(hidden->active);
    }
}

// A message sent 2 s after another lasts its own 3 s.
TEST(PopupTest, ANewMessageRestartsTheThreeSeconds)
{
    Engine engine;
    SceneObject* holder = &SceneObject::Create("Popup");
    auto* popup = &holder->AddComponent<Popup>();
    SceneObject* line = &SceneObject::Create("txt_popup");
    line->transform().SetParent(&holder->transform());
    line->SetActive(false);
    popup->txt_popup = &line->AddComponent<ui::Label>();

    popup->PopupText("first", 1, 1, 1, 1);
    engine.RunFor(2);
    popup->PopupText("second", 1, 0, 0, 0.5f);
    // The second message came at 2 s and runs until 5 s. This stops at 4.9 s, long after the first
    // message's end at 3 s, and the last run goes to 5.1 s.
    engine.RunFor(2.9f);
    EXPECT_TRUE(line->ActiveSelf());
    EXPECT_EQ(popup->txt_popup->text, "second");
    EXPECT_EQ(popup->txt_popup->color, (Color{1, 0, 0, 0.5f}));
    engine.RunFor(0.2f);
    EXPECT_FALSE(line->ActiveSelf());
    EXPECT_FALSE(popup->showtext);
}

// A warehouse marker as its template lays it out: the spinning arrow inside the hidden part.
class PointTest : public ::testing::Test {
protected:
    PointTest()
    {
        SceneObject* zone = &SceneObject::Create("point_gas");
        point = &zone->AddComponent<Point>();
        marker = &SceneObject::Create("Marker");
        marker->transform().SetParent(&zone->transform());
        arrow = &SceneObject::Create("Arrow");
        arrow->transform().SetParent(&marker->transform());
        // The arrow is a child of the marker, so hiding the marker takes the arrow with it.
        point->to_hide = marker;
        point->rotable = arrow;
    }

    Engine engine;
    Point* point = nullptr;
    SceneObject* marker = nullptr;
    SceneObject* arrow = nullptr;
};

TEST(PointReshowTest, TheMarkerComesBackThreeSecondsAfterTheLastRelease)
{
    enum class Use { Enter, Leave };
    struct Step {
        // Measured from the start of the case, not from the step before, so the steps must be in
        // rising order.
        float at;
        Use use;
    };
    struct Case {
        const char* name;
        bool police;
        std::vector<Step> steps;
        float backAt; // 0: stays hidden
    };
    // A release at 0.5 s brings the marker back at 3.5 s, and entering again at 1.5 s doesn't
    // cancel that. A second release at 2.5 s does replace it, moving the return to 5.5 s. With
    // police set, the marker stays hidden.
    const Case cases[] = {
        {"left", false, {{0, Use::Enter}, {0.5f, Use::Leave}}, 3.5f},
        {"entered again before the re-show", false, {{0, Use::Enter}, {0.5f, Use::Leave}, {1.5f, Use::Enter}}, 3.5f},
        {"left twice", false, {{0, Use::Enter}, {0.5f, Use::Leave}, {1.5f, Use::Enter}, {2.5f, Use::Leave}}, 5.5f},
        {"police check", true, {{0, Use::Enter}, {0.5f, Use::Leave}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine fresh;
        SceneObject* zone = &SceneObject::Create("point");
        auto* p = &zone->AddComponent<Point>();
        SceneObject* visible = &SceneObject::Create("Marker");
        visible->transform().SetParent(&zone->transform());
        p->to_hide = visible;
        if (c.police) p->police = &SceneObject::Create("Policeman").AddComponent<Police>();

        for (const Step& step : c.steps) {
            // RunFor takes a duration, so the time already passed is taken off the step's time.
            fresh.RunFor(step.at - Clock::Time());
            if (step.use == Use::Enter) p->Hide();
            else p->Unhide();
        }
        // Where no return is expected, the check waits until 10 s, well past the 3.5 s at which
        // the marker would otherwise be back.
        const float until = c.backAt > 0 ? c.backAt : 10.0f;
        fresh.RunFor(until - 0.1f - Clock::Time());
        EXPECT_FALSE(visible->ActiveSelf()) << "at " << Clock::Time();
        fresh.RunFor(0.2f);
        EXPECT_EQ(visible->ActiveSelf(), c.backAt > 0) << "at " << Clock::Time();
        // The flag is down again in each case, including the police check, where the marker never
        // returned.
        EXPECT_FALSE(p->unhide);
    }
}

TEST_F(PointTest, TheArrowTurnsOneDegreeAFrameWhileItIsShown)
{
    engine.RunFrames(30);
    EXPECT_NEAR(arrow->transform().EulerAngles().y, 30, 0.01f);
    point->Hide();
    // The arrow went off with its marker at 30 degrees, so ten more frames must not take it to 40.
    engine.RunFrames(10);
    EXPECT_NEAR(arrow->transform().EulerAngles().y, 30, 0.01f);
}

// The single-player pause stops time: no wait runs out and no slide ends while it lasts.
TEST_F(FlyPanelTest, EverythingStandsStillAtTimeScaleZero)
{
    SceneObject* holder = &SceneObject::Create("Popup");
    auto* popup = &holder->AddComponent<Popup>();
    popup->txt_popup = &SceneObject::Create("txt_popup").AddComponent<ui::Label>();
    SceneObject* zone = &SceneObject::Create("point_service");
    auto* point = &zone->AddComponent<Point>();
    point->to_hide = SceneObject::Create("Marker");

    panel->Show(false);
    engine.RunFrame();
    popup->PopupText("fine", 1, 1, 1, 1);
    point->Hide();
    point->Unhide();
    // Here paused stays false and only the clock will stop, so Hide takes the animated path and
    // leaves the panel up.
    panel->Hide(true);
    Clock::SetScale(0);
    // Frames still run, but none of them adds time, so anything counting frames in place of
    // seconds would end here.
    engine.RunFrames(600);
    EXPECT_TRUE(panel->active);
    EXPECT_TRUE(OnScreen());
    // The slide out has begun but not moved, so the panel is still at its first position.
    EXPECT_FLOAT_EQ(Height(), 0);
    EXPECT_TRUE(popup->txt_popup->Owner().ActiveSelf());
    EXPECT_FALSE(point->to_hide->ActiveSelf());

    Clock::SetScale(1);
    // Enough for both three-second waits and the slide of 0.4 s, which start counting only now.
    engine.RunFor(3.1f);
    EXPECT_FALSE(OnScreen());
    EXPECT_FALSE(popup->txt_popup->Owner().ActiveSelf());
    EXPECT_TRUE(point->to_hide->ActiveSelf());
}

} // namespace
