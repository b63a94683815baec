// The settings panel on the generated menu scene: what it shows when it starts, every arrow and
// switch from every stored value, the screen size it applies, and its sliders under the pointer.

#include "MainMenuFixture.h"

#include "menus/Options.h"
#include "menus/SliderSensitivity.h"
#include "platform/audio/AudioListener.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <optional>
#include <string>

namespace {

class OptionsTest : public MainMenuFixture {
protected:
    // The panel reads the store when it starts, so a test that wants other values shown must store
    // them before calling this.
    Options& Open()
    {
        Level::SetFirstTime(1); // a first menu would reset sensitivity and volume
        world.Load();
        options = SceneObject::FindFirst<Options>();
        EXPECT_NE(options, nullptr);
        world.engine.RunFrame(); // the panel's start
        return *options;
    }

    // Which steering picture shows: 0 tilt, 1 buttons, 2 wheel; -1 when not exactly one.
    int SteeringShown() const
    {
        const bool shown[] = {options->steering_tilt->ActiveSelf(), options->steering_buttons->ActiveSelf(),
                              options->steering_wheel->ActiveSelf()};
        // The first picture found sets its index, and a second one turns it into -2. A third
        // leaves it at -2, since only -1 accepts an index, so several pictures at once cannot pass
        // for one.
        int found = -1;
        for (int i = 0; i < 3; ++i) {
            if (shown[i]) found = found == -1 ? i : -2;
        }
        return found < 0 ? -1 : found;
    }

    // 1 on, 0 off, -1 both or neither.
    static int SwitchShown(const Ref<SceneObject>& on, const Ref<SceneObject>& off)
    {
        // Equal states mean that both pictures show or neither does, and no switch position can be
        // read from that.
        if (on->ActiveSelf() == off->ActiveSelf()) return -1;
        return on->ActiveSelf() ? 1 : 0;
    }

    // Set by Open and owned by the loaded scene; null until then.
    Options* options = nullptr;
};

TEST_F(OptionsTest, AFreshStoreShowsTheDefaults)
{
    // What start-up leaves in a fresh store.
    Level::SetDeviceRange(1);
    Level::SetResolution(2);
    Options& panel = Open();
    EXPECT_EQ(SteeringShown(), 0);
    EXPECT_EQ(panel.metrics->text, "KMH");
    EXPECT_EQ(panel.transmission->text, "AUTO");
    EXPECT_EQ(panel.graphics->text, "MEDIUM");
    EXPECT_EQ(panel.resolution->text, "HIGH");
    EXPECT_EQ(SwitchShown(panel.speedlimiter_on, panel.speedlimiter_off), 1);
    EXPECT_EQ(SwitchShown(panel.btn_simplecamera_on, panel.btn_simplecamera_off), 0);
    EXPECT_EQ(SwitchShown(panel.btn_shadows_on, panel.btn_shadows_off), 0);
    EXPECT_EQ(SwitchShown(panel.btn_antialiasing_on, panel.btn_antialiasing_off), 1);
    // The slider runs from 0 to 1 for sensitivities from 0.5 to 1.5, so the default of 1.0 stands
    // in the middle.
    EXPECT_FLOAT_EQ(panel.sensitivity_slider->value, 0.5f);
    EXPECT_FLOAT_EQ(panel.volume_slider->value, 1.0f);
    // One more frame gives the running sliders a chance to write back what they show; the stored
    // 1.0 must survive it and not become the slider's 0.5.
    world.engine.RunFrame();
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 1.0f) << "showing the sliders stores nothing";
}

// Each value differs from what a fresh store shows, so a control that ignored the store and kept
// its default would fail.
TEST_F(OptionsTest, AStoreOfOtherValuesShowsThem)
{
    Level::SetDrivingMode(2);
    Level::SetSpeed(1);
    Level::SetGear(1);
    Level::SetDeviceRange(-1);
    Level::SetResolution(0);
    Level::SetSpeedLimiter(0);
    Level::SetSimpleCamera(1);
    Level::SetShadowsHigh(1);
    Level::SetAntialiasing(0);
    Level::SetSensitivity(1.2f);
    Level::SetVolume(0.3f);
    Options& panel = Open();
    EXPECT_EQ(SteeringShown(), 2);
    EXPECT_EQ(panel.metrics->text, "MPH");
    EXPECT_EQ(panel.transmission->text, "MANUAL");
    EXPECT_EQ(panel.graphics->text, "VERY LOW");
    EXPECT_EQ(panel.resolution->text, "LOW");
    EXPECT_EQ(SwitchShown(panel.speedlimiter_on, panel.speedlimiter_off), 0);
    EXPECT_EQ(SwitchShown(panel.btn_simplecamera_on, panel.btn_simplecamera_off), 1);
    EXPECT_EQ(SwitchShown(panel.btn_shadows_on, panel.btn_shadows_off), 1);
    EXPECT_EQ(SwitchShown(panel.btn_antialiasing_on, panel.btn_antialiasing_off), 0);
    // 1.2 less the offset of 0.5. The subtraction is not exact in floating point, hence the
    // tolerance.
    EXPECT_NEAR(panel.sensitivity_slider->value, 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(panel.volume_slider->value, 0.3f);
}

// A sensitivity of 3.0 would put the slider at 2.5, and it stops at 1; a volume of -2 stops at 0.
// The clamping is for display alone: writing it back would change the player's stored values just
// by opening the menu.
TEST_F(OptionsTest, StoredValuesOutOfRangeAreShownClampedAndKept)
{
    Level::SetSensitivity(3.0f);
    Level::SetVolume(-2.0f);
    Level::SetDrivingMode(5);
    Options& panel = Open();
    EXPECT_FLOAT_EQ(panel.sensitivity_slider->value, 1.0f);
    EXPECT_FLOAT_EQ(panel.volume_slider->value, 0.0f);
    EXPECT_EQ(SteeringShown(), 0) << "mode 5 leaves the scene's pictures";
    world.engine.RunFrame();
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 3.0f) << "nothing is written until a slider moves";
    EXPECT_FLOAT_EQ(Level::GetVolume(), -2.0f);
}

TEST_F(OptionsTest, SteeringArrowsStepThroughTheModes)
{
    Options& panel = Open();
    struct Case {
        int from, right, to;
    };
    // The right arrow goes round 0, 1, 2, 0 and the left arrow the other way. Mode 5 is outside
    // the ring, and both arrows leave it as it is.
    const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 0}, {0, 0, 2}, {2, 0, 1}, {1, 0, 0}, {5, 1, 5}, {5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.from) + " arrow " + std::to_string(c.right));
        // From 2 the right arrow wraps to 0, which puts the pictures at tilt. The cases from mode
        // 5 then expect tilt still to show, as an unknown mode switches no picture.
        Level::SetDrivingMode(2);
        panel.ChangeSteering(1); // tilt shown before each case
        Level::SetDrivingMode(c.from);
        panel.ChangeSteering(c.right);
        EXPECT_EQ(Level::GetDrivingMode(), c.to);
        EXPECT_EQ(SteeringShown(), c.from == 5 ? 0 : c.to);
    }
}

TEST_F(OptionsTest, GraphicsArrowsStepTheTierAndMarkItChosenByHand)
{
    Options& panel = Open();
    struct Case {
        int from, right, to;
        const char* english;
        const char* italian;
    };
    // Five tiers form a ring from -1 to 3, so right from 3 gives -1 and left from -1 gives 3. Tier
    // 7 is outside it: neither the tier nor the label changes.
    const Case cases[] = {
        {-1, 1, 0, "LOW", "BASSA"},     {0, 1, 1, "MEDIUM", "MEDIA"},  {1, 1, 2, "HIGH", "ALTA"},
        {2, 1, 3, "ULTRA", "ULTRA"},    {3, 1, -1, "VERY LOW", "MOLTO BASSA"},
        {-1, 0, 3, "ULTRA", "ULTRA"},   {3, 0, 2, "HIGH", "ALTA"},     {2, 0, 1, "MEDIUM", "MEDIA"},
        {1, 0, 0, "LOW", "BASSA"},      {0, 0, -1, "VERY LOW", "MOLTO BASSA"},
        {7, 1, 7, "unchanged", "unchanged"}, {7, 0, 7, "unchanged", "unchanged"},
    };
    // The label is written by the arrow itself in the language set at that moment, so the whole
    // ring is walked once for each language.
    for (const char* language : {"English", "Italian"}) {
        ASSERT_TRUE(ui::Localisation::Current().SetLanguage(language));
        const bool english = std::string(language) == "English";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " tier " + std::to_string(c.from) + " arrow " + std::to_string(c.right));
            Level::SetDeviceRange(c.from);
            // Cleared before each case, so the 1 read afterwards must come from this press. It is
            // expected for tier 7 too, where the tier itself stays.
            Level::SetDeviceRangeManual(0);
            // A marker that is no tier's name: it tells a label left alone from one written again
            // with the same word.
            panel.graphics->text = "unchanged";
            panel.ChangeGraphics(c.right);
            EXPECT_EQ(Level::GetDeviceRange(), c.to);
            EXPECT_EQ(Level::GetDeviceRangeManual(), 1);
            EXPECT_EQ(panel.graphics->text, english ? c.english : c.italian);
        }
    }
}

TEST_F(OptionsTest, ResolutionArrowsStepTheScaleAndMarkItChosenByHand)
{
    Options& panel = Open();
    struct Case {
        int from, right, to;
        const char* label;
    };
    // The three scales form a ring like the steering modes, and 9 stands for a stored value
    // outside it, which keeps both its number and its label.
    const Case cases[] = {{0, 1, 1, "MEDIUM"}, {1, 1, 2, "HIGH"}, {2, 1, 0, "LOW"}, {0, 0, 2, "HIGH"},
                          {2, 0, 1, "MEDIUM"}, {1, 0, 0, "LOW"}, {9, 1, 9, "unchanged"}, {9, 0, 9, "unchanged"}};
    // Taken before any arrow is pressed. The arrows change the store alone; the rendering size
    // changes when SetResolution runs.
    const int width = Screen::Width();
    for (const Case& c : cases) {
        SCOPED_TRACE("resolution " + std::to_string(c.from) + " arrow " + std::to_string(c.right));
        Level::SetResolution(c.from);
        Level::SetResolutionManual(0);
        panel.resolution->text = "unchanged";
        panel.ChangeResolution(c.right);
        EXPECT_EQ(Level::GetResolution(), c.to);
        EXPECT_EQ(Level::GetResolutionManual(), 1);
        EXPECT_EQ(panel.resolution->text, c.label);
    }
    EXPECT_EQ(Screen::Width(), width) << "a changed resolution waits for the next menu";
}

TEST_F(OptionsTest, UnitAndGearboxArrowsToggle)
{
    Options& panel = Open();
    struct Case {
        int from, to;
        const char* metrics;
        const char* transmission;
    };
    // Only 0 becomes 1; everything else becomes 0, so an odd stored 2 is back in range after one
    // press.
    const Case cases[] = {{0, 1, "MPH", "MANUAL"}, {1, 0, "KMH", "AUTO"}, {2, 0, "KMH", "AUTO"}};
    for (const Case& c : cases) {
        // With two choices the direction makes no difference, so both arrows must give the same
        // result from the same start.
        for (int right : {0, 1}) {
            SCOPED_TRACE("from " + std::to_string(c.from) + " arrow " + std::to_string(right));
            Level::SetSpeed(c.from);
            Level::SetGear(c.from);
            panel.ChangeMetrics(right);
            panel.ChangeGear(right);
            EXPECT_EQ(Level::GetSpeed(), c.to);
            EXPECT_EQ(Level::GetGear(), c.to);
            EXPECT_EQ(panel.metrics->text, c.metrics);
            EXPECT_EQ(panel.transmission->text, c.transmission);
        }
    }
}

TEST_F(OptionsTest, SwitchesFlipZeroAndOneOnly)
{
    Options& panel = Open();
    // Function and member pointers let one loop drive all four switches. Each entry must pair the
    // store's getter and setter with the change method and the two pictures of the same setting.
    struct Switch {
        const char* what;
        int (*get)();
        void (*set)(int);
        void (Options::*change)();
        Ref<SceneObject> Options::*on;
        Ref<SceneObject> Options::*off;
        bool anyValueTurnsOn; // the limiter turns every value but 1 on
    };
    const Switch switches[] = {
        {"speed limiter", &Level::GetSpeedLimiter, &Level::SetSpeedLimiter, &Options::ChangeSpeedLimiter,
         &Options::speedlimiter_on, &Options::speedlimiter_off, true},
        {"simple camera", &Level::GetSimpleCamera, &Level::SetSimpleCamera, &Options::ChangeCameraMode,
         &Options::btn_simplecamera_on, &Options::btn_simplecamera_off, false},
        {"shadows", &Level::GetShadowsHigh, &Level::SetShadowsHigh, &Options::ChangeShadows, &Options::btn_shadows_on,
         &Options::btn_shadows_off, false},
        {"antialiasing", &Level::GetAntialiasing, &Level::SetAntialiasing, &Options::ChangeAntialiasing,
         &Options::btn_antialiasing_on, &Options::btn_antialiasing_off, false},
    };
    for (const Switch& s : switches) {
        for (int from : {0, 1, 2}) {
            SCOPED_TRACE(std::string(s.what) + " from " + std::to_string(from));
            // Every switch turns a stored 1 into 0, so this press brings the pictures to off
            // whatever the case before left.
            s.set(1);
            (panel.*s.change)(); // off shown before each case
            s.set(from);
            (panel.*s.change)();
            // 0 and 1 swap. From 2 the limiter goes to 1, while the other three keep 2 and touch
            // no picture, so the off shown beforehand is still expected below.
            const int expected = from == 2 ? (s.anyValueTurnsOn ? 1 : 2) : 1 - from;
            EXPECT_EQ(s.get(), expected);
            EXPECT_EQ(SwitchShown(panel.*s.on, panel.*s.off), expected == 2 ? 0 : expected);
        }
    }
}

TEST_F(OptionsTest, TheStoredDeviceSizeIsScaledAndNeverShrunkTwice)
{
    Options& panel = Open();
    struct Case {
        int resolution, width, height, expectedWidth, expectedHeight;
    };
    // The factors are 0.7 for 0 and 0.8 for 1. Setting 2 keeps the full size up to a height of
    // 1100 and takes 0.9 above it: 1100 stays, 1101 gives 990. Fractions are cut off, as 1101 x
    // 0.7 = 770.7 gives 770. An expected 0 means that nothing is applied, as for the unknown
    // setting 5 or a stored size that is zero, negative or far too large.
    const Case cases[] = {
        {0, 1920, 1080, 1344, 756}, {1, 1920, 1080, 1536, 864}, {2, 1920, 1080, 1920, 1080}, {5, 1920, 1080, 0, 0},
        {0, 1920, 1100, 1344, 770}, {1, 1920, 1100, 1536, 880}, {2, 1920, 1100, 1920, 1100}, {5, 1920, 1100, 0, 0},
        {0, 1920, 1101, 1344, 770}, {1, 1920, 1101, 1536, 880}, {2, 1920, 1101, 1728, 990}, {5, 1920, 1101, 0, 0},
        {0, 2560, 1440, 1792, 1008}, {1, 2560, 1440, 2048, 1152}, {2, 2560, 1440, 2304, 1296}, {5, 2560, 1440, 0, 0},
        {2, 0, 0, 0, 0}, {2, -5, 1080, 0, 0}, {2, 100000, 1080, 0, 0}, {0, 1920, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("resolution " + std::to_string(c.resolution) + " on " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        Screen::SetResolution(111, 222); // nothing applied leaves this
        Level::SetResolution(c.resolution);
        Level::SetDeviceResolutionX(c.width);
        Level::SetDeviceResolutionY(c.height);
        // The second call must give the same size, because the scale is taken from the stored
        // device size. Taken from the current screen, 1344 would shrink again to 940.
        for (int times = 0; times < 2; ++times) {
            panel.SetResolution();
            EXPECT_EQ(Screen::Width(), c.expectedWidth ? c.expectedWidth : 111);
            EXPECT_EQ(Screen::Height(), c.expectedHeight ? c.expectedHeight : 222);
        }
    }
}

// The sliders under a finger on the open settings panel.
class OptionsSliderTest : public OptionsTest {
protected:
    // The settings panel, number 2, has to be open before a touch, since Along takes its points
    // from the slider's rectangle on the screen.
    void SetUp() override
    {
        Open();
        world.menu->SetPanel(2);
        world.engine.RunFor(1.0f); // the panel's opening
    }

    // A point of the slider's track, 0 its left end and 1 its right, in pixels from the bottom left.
    Vector2 Along(const ui::Slider& slider, float fraction)
    {
        // The rectangle counts y from the top and touches count it from the bottom, hence the
        // flip: on a screen 600 high, 100 from the top is 500. Fractions below 0 or above 1 are
        // allowed and give points beyond the ends of the track.
        const ui::PixelRect rect = slider.GetComponent<ui::Widget>()->ScreenRect();
        const Vector2 fromTop{rect.x + rect.width * fraction, rect.y + rect.height * 0.5f};
        return {fromTop.x, static_cast<float>(Screen::Height()) - fromTop.y};
    }

    // The touch is scripted for the next frame and that frame is run at once, so its effect on the
    // store can be read on return. It is always finger 0, so a drag has to begin with Began and
    // finish with Ended.
    void Touch(TouchPhase phase, Vector2 point)
    {
        world.script->AtFrame(world.engine.ClockValues().frame + 1).Touch(0, phase, point);
        world.engine.RunFrame();
    }
};

TEST_F(OptionsSliderTest, TheSensitivitySliderStoresAsItMoves)
{
    ui::Slider& slider = *options->sensitivity_slider;
    // Three quarters along the track is 0.5 + 0.75 = 1.25. The tolerance allows for the small
    // difference between the point touched and the value the slider takes from it.
    Touch(TouchPhase::Began, Along(slider, 0.75f));
    EXPECT_NEAR(Level::GetSensitivity(), 1.25f, 0.02f) << "a press alone stores";
    // The finger leaves the track by half its length, yet the slider keeps following it and stops
    // at its end: 0 on the slider, 0.5 in the store.
    Touch(TouchPhase::Moved, Along(slider, -0.5f));
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 0.5f);
    Touch(TouchPhase::Moved, Along(slider, 1.5f));
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 1.5f);
    // Letting go beyond the end must neither move the slider nor store another value.
    Touch(TouchPhase::Ended, Along(slider, 1.5f));
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 1.5f);
    EXPECT_FLOAT_EQ(Level::GetVolume(), 1.0f) << "the other slider stays";
}

TEST_F(OptionsSliderTest, TheVolumeSliderStoresAndTheListenerFollows)
{
    ui::Slider& slider = *options->volume_slider;
    // Volume has no offset, unlike sensitivity: a quarter of the track is stored as 0.25.
    Touch(TouchPhase::Began, Along(slider, 0.25f));
    EXPECT_NEAR(Level::GetVolume(), 0.25f, 0.02f);
    Touch(TouchPhase::Moved, Along(slider, -1.0f));
    EXPECT_FLOAT_EQ(Level::GetVolume(), 0.0f);
    // The drag changes the store, and the listener takes the volume over in the menu's refresh, so
    // a further frame runs before it is read.
    world.engine.RunFrame();
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f) << "the menu's refresh follows the stored volume";
    Touch(TouchPhase::Moved, Along(slider, 2.0f));
    EXPECT_FLOAT_EQ(Level::GetVolume(), 1.0f);
    Touch(TouchPhase::Moved, Along(slider, 0.5f));
    Touch(TouchPhase::Ended, Along(slider, 0.5f));
    EXPECT_NEAR(Level::GetVolume(), 0.5f, 0.02f);
    world.engine.RunFrame();
    EXPECT_NEAR(AudioListener::Volume(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 1.0f) << "the other slider stays";
}

TEST_F(OptionsSliderTest, ChangeVolumeStoresTheSliderAndSetsTheListener)
{
    // The value is set directly and no frame runs before the checks, so both the stored volume and
    // the listener's must come from the ChangeVolume call itself, not from the menu's refresh.
    options->volume_slider->value = 0.4f;
    options->ChangeVolume();
    EXPECT_FLOAT_EQ(Level::GetVolume(), 0.4f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.4f);
}

} // namespace
