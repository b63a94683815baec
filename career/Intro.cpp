/*
 * Prepares the device at start-up, then swaps the intro scene for the main menu. OnStart applies
 * the settings in one go; after that the animation's events drive the rest. LoadMainMenu starts
 * the background load, FinishedAllTrans only raises a flag, and LoadTask polls that flag before it
 * lets the menu take over. The switch therefore needs both events, but they may come in either
 * order.
 */
#include "career/Intro.h"

#include "career/Level.h"
#include "platform/audio/AudioListener.h"
#include "platform/device/Device.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/render/AnimationEvents.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Screen.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Localisation.h"

#include <string>

REGISTER_COMPONENT(Intro, FIELD(check_finished), FIELD(done_transition))
REGISTER_ANIMATION_EVENT(Intro, LoadMainMenu)
REGISTER_ANIMATION_EVENT(Intro, FinishedAllTrans)

namespace {

constexpr int HighTierMemoryMB = 3500;   // tier 2, and the mirrors
constexpr int MediumTierMemoryMB = 2700; // tier 1

} // namespace

void Intro::OnStart()
{
    Screen::SetKeepAwake(true);
    AutoChooseQualitySettings();
    Level::SetDeviceResolutionX(Screen::Width());
    Level::SetDeviceResolutionY(Screen::Height());
    ChooseLanguage();
}

void Intro::AutoChooseQualitySettings()
{
    const int memory = Device::MemorySizeMB();
    // A device range chosen by hand skips this whole block, while a resolution chosen by hand
    // protects only the resolution. With 3000 MB the tier is 1, so range and resolution become 1
    // and the mirrors go off.
    if (Level::GetDeviceRangeManual() == 0) {
        const int tier = memory >= HighTierMemoryMB ? 2 : memory >= MediumTierMemoryMB ? 1 : 0;
        Level::SetDeviceRange(tier);
        Level::SetRenderMirrors(memory >= HighTierMemoryMB ? 1 : 0);
        if (Level::GetResolutionManual() == 0) Level::SetResolution(tier);
        Level::SetMemory(memory);
    }
    // Outside the condition, so the listener is also released when the range was chosen by hand.
    AudioListener::SetPaused(false);
}

void Intro::ChooseLanguage()
{
    // The toolkit forgets its language with the process, so the menu's choice is applied here.
    const std::string stored = StoredSettings::Current().GetString("lang", "");
    if (!stored.empty()) {
        if (ui::Localisation::Current().SetLanguage(stored)) return;
        Log::Warning("stored language '", stored, "' is not one of the game's; the system language decides");
    }
    // Only the game's own languages follow the system; nothing is stored, so a later change of
    // the system language is followed too.
    switch (Device::Language()) {
    case SystemLanguage::Italian: ui::Localisation::Current().SetLanguage("Italian"); break;
    case SystemLanguage::French: ui::Localisation::Current().SetLanguage("French"); break;
    case SystemLanguage::German: ui::Localisation::Current().SetLanguage("German"); break;
    case SystemLanguage::Spanish: ui::Localisation::Current().SetLanguage("Spanish"); break;
    // Any other system language leaves the toolkit's current language as it is.
    default: break;
    }
}

void Intro::LoadMainMenu() { StartTask(LoadTask()); }

void Intro::FinishedAllTrans() { done_transition = true; }

Task Intro::LoadTask()
{
    menuLoad_ = Scenes::LoadAsync("MainMenu", LoadSceneMode::Single);
    // Without this hold, Single mode would replace the intro scene, and its animation, as soon as
    // the load was ready.
    menuLoad_->allowActivation = false;
    co_await NextFrame{};
    // Clearing check_finished ends the loop after the release. It has to be true on entry, or the
    // loop is skipped and the menu stays held back.
    while (check_finished) {
        co_await Seconds{0.1f};
        if (done_transition) {
            check_finished = false;
            menuLoad_->allowActivation = true;
        }
    }
}
