#include "menus/Options.h"

#include "career/Level.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/Slider.h"

#include <algorithm>

REGISTER_COMPONENT(Options, FIELD(steering_tilt), FIELD(steering_buttons), FIELD(steering_wheel), FIELD(metrics),
                   FIELD(transmission), FIELD(graphics), FIELD(resolution), FIELD(sensitivity_slider),
                   FIELD(volume_slider), FIELD(btn_antialiasing_on), FIELD(btn_antialiasing_off),
                   FIELD(btn_simplecamera_on), FIELD(btn_simplecamera_off), FIELD(btn_shadows_on),
                   FIELD(btn_shadows_off), FIELD(speedlimiter_on), FIELD(speedlimiter_off))

namespace {

void Show(const Ref<SceneObject>& look, bool shown)
{
    if (look) look->SetActive(shown);
}

void ShowSwitch(const Ref<SceneObject>& on, const Ref<SceneObject>& off, bool isOn)
{
    Show(on, isOn);
    Show(off, !isOn);
}

void SetText(const Ref<ui::Label>& label, std::string text)
{
    if (!label) return;
    // A key on the label would take the text back at the next layout.
    label->key.clear();
    label->text = std::move(text);
}

void SetLocalised(const Ref<ui::Label>& label, const char* key)
{
    SetText(label, ui::Localisation::Current().Get(key));
}

// The next value of a cycle first..last, right up and left down, wrapping at both ends.
int Step(int value, int right, int first, int last)
{
    if (right == 1) return value == last ? first : value + 1;
    return value == first ? last : value - 1;
}

// A switch of 0 and 1 only: any other stored value is left as it stands.
void FlipSwitch(int (*get)(), void (*set)(int), const Ref<SceneObject>& on, const Ref<SceneObject>& off)
{
    const int value = get();
    if (value != 0 && value != 1) return;
    set(1 - value);
    ShowSwitch(on, off, value == 0);
}

const char* const TierWords[] = {"VERY LOW", "LOW", "MEDIUM", "HIGH", "ULTRA"};
const char* const TierKeys[] = {"VeryLow", "Low", "Medium", "High"};
const char* const ResolutionWords[] = {"LOW", "MEDIUM", "HIGH"};
const char* const ResolutionKeys[] = {"Low", "Medium", "High"};

} // namespace

void Options::OnStart()
{
    ShowSteering(Level::GetDrivingMode());
    ShowStartLabels();
    SetResolution();
    ShowSwitches();
    // Shown clamped; nothing is stored until the player moves a slider.
    if (sensitivity_slider) sensitivity_slider->value = std::clamp(Level::GetSensitivity() - 0.5f, 0.0f, 1.0f);
    if (volume_slider) volume_slider->value = std::clamp(Level::GetVolume(), 0.0f, 1.0f);
}

void Options::ShowSteering(int mode)
{
    if (mode < 0 || mode > 2) return;
    Show(steering_tilt, mode == 0);
    Show(steering_buttons, mode == 1);
    Show(steering_wheel, mode == 2);
}

void Options::ShowStartLabels()
{
    SetText(metrics, Level::GetSpeed() != 0 ? "MPH" : "KMH");
    SetText(transmission, Level::GetGear() != 0 ? "MANUAL" : "AUTO");
    const int tier = Level::GetDeviceRange();
    if (tier >= -1 && tier <= 3) SetText(graphics, TierWords[tier + 1]);
    const int scale = Level::GetResolution();
    if (scale >= 0 && scale <= 2) SetText(resolution, ResolutionWords[scale]);
}

void Options::ShowSwitches()
{
    ShowSwitch(speedlimiter_on, speedlimiter_off, Level::GetSpeedLimiter() == 1);
    const auto showIfSet = [](int value, const Ref<SceneObject>& on, const Ref<SceneObject>& off) {
        if (value == 0 || value == 1) ShowSwitch(on, off, value == 1);
    };
    showIfSet(Level::GetSimpleCamera(), btn_simplecamera_on, btn_simplecamera_off);
    showIfSet(Level::GetShadowsHigh(), btn_shadows_on, btn_shadows_off);
    showIfSet(Level::GetAntialiasing(), btn_antialiasing_on, btn_antialiasing_off);
}

void Options::SetResolution()
{
    const int scale = Level::GetResolution();
    const int width = Level::GetDeviceResolutionX();
    const int height = Level::GetDeviceResolutionY();
    if (scale < 0 || scale > 2) return;
    // After a new career the size reads 0 until the next start-up; a store may hold anything.
    if (width <= 0 || height <= 0 || width > LargestScreenSide || height > LargestScreenSide) {
        Log::Warning("settings: stored screen size ", width, "x", height, " is not a screen; resolution left as it is");
        return;
    }
    // Tenths in whole numbers, so 0.7 of 1440 is 1008 and not a float's 1007.
    int tenths = 10;
    if (scale == 0) tenths = 7;
    else if (scale == 1) tenths = 8;
    else if (height > 1100) tenths = 9;
    Screen::SetResolution(width * tenths / 10, height * tenths / 10);
}

void Options::ChangeSteering(int right)
{
    const int mode = Level::GetDrivingMode();
    if (mode < 0 || mode > 2) return;
    const int next = Step(mode, right, 0, 2);
    ShowSteering(next);
    Level::SetDrivingMode(next);
}

void Options::ChangeMetrics(int)
{
    const bool wasMiles = Level::GetSpeed() != 0;
    SetText(metrics, wasMiles ? "KMH" : "MPH");
    Level::SetSpeed(wasMiles ? 0 : 1);
}

void Options::ChangeGear(int)
{
    const bool wasManual = Level::GetGear() != 0;
    SetText(transmission, wasManual ? "AUTO" : "MANUAL");
    Level::SetGear(wasManual ? 0 : 1);
}

void Options::ChangeGraphics(int right)
{
    const int tier = Level::GetDeviceRange();
    if (tier >= -1 && tier <= 3) {
        const int next = Step(tier, right, -1, 3);
        if (next == 3) SetText(graphics, "ULTRA");
        else SetLocalised(graphics, TierKeys[next + 1]);
        Level::SetDeviceRange(next);
    }
    // Start-up keeps a tier chosen by hand.
    Level::SetDeviceRangeManual(1);
}

void Options::ChangeResolution(int right)
{
    Level::SetResolutionManual(1);
    const int scale = Level::GetResolution();
    if (scale < 0 || scale > 2) return;
    const int next = Step(scale, right, 0, 2);
    SetLocalised(resolution, ResolutionKeys[next]);
    Level::SetResolution(next);
}

void Options::ChangeSpeedLimiter()
{
    const bool wasOn = Level::GetSpeedLimiter() == 1;
    Level::SetSpeedLimiter(wasOn ? 0 : 1);
    ShowSwitch(speedlimiter_on, speedlimiter_off, !wasOn);
}

void Options::ChangeCameraMode()
{
    FlipSwitch(&Level::GetSimpleCamera, &Level::SetSimpleCamera, btn_simplecamera_on, btn_simplecamera_off);
}

void Options::ChangeShadows()
{
    FlipSwitch(&Level::GetShadowsHigh, &Level::SetShadowsHigh, btn_shadows_on, btn_shadows_off);
}

void Options::ChangeAntialiasing()
{
    FlipSwitch(&Level::GetAntialiasing, &Level::SetAntialiasing, btn_antialiasing_on, btn_antialiasing_off);
}

void Options::ChangeVolume()
{
    if (!volume_slider) return;
    Level::SetVolume(volume_slider->value);
    AudioListener::SetVolume(volume_slider->value);
}
