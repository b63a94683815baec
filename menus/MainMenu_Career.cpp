// The main menu's way into a drive: a new career, the saved one, and the fade that hands over
// to the loading scene.

#include "career/Level.h"
#include "menus/Cities.h"
#include "menus/MainMenu.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"
#include "platform/scene/Scenes.h"
#include "platform/store/SettingsTransaction.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Sprite.h"

#include <array>
#include <string>

namespace {

constexpr int StartingMoney = 10000;
constexpr int PaintOfUnownedTruck27 = 4;
constexpr float HandOverFadeSeconds = 1.0f;
constexpr float HandOverVolumeSeconds = 0.8f;

constexpr std::array<int, Level::total_trucks> DefaultPaints = {
    0, 5, 2, 3, 4, 5, 6, 7, 9, 10,       // 0-9
    11, 12, 4, 5, 4, 0, 5, 2, 3, 4,      // 10-19
    5, 6, 7, 9, 10, 11, 12, 4, 5, 4,     // 20-29
    6, 7, 9, 10, 11, 12, 4, 5, 0, 7, 4}; // 30-40

// What a new career keeps of the stored settings: the player's set-up, the owned trucks, and
// what start-up or the device wrote that a cleared store would get wrong (a zero-sized screen, a
// new online player's name, overwritten photos, first-run values over the kept ones).
struct KeptSettings {
    int drivingMode = 0, deviceRange = 0, gear = 0, speed = 0, simpleCamera = 0, deviceRangeManual = 0;
    int resolution = 0, resolutionManual = 0, speedLimiter = 0, antialiasing = 0, shadowsHigh = 0;
    float sensitivity = 0, volume = 0;
    int deviceResolutionX = 0, deviceResolutionY = 0, firstTime = 0, renderMirrors = 0, memory = 0, screenshot = 0;
    std::string mpUsername;
    std::array<int, Level::total_trucks> owned{};

    static KeptSettings Read()
    {
        KeptSettings kept;
        kept.drivingMode = Level::GetDrivingMode();
        kept.sensitivity = Level::GetSensitivity();
        kept.deviceRange = Level::GetDeviceRange();
        kept.gear = Level::GetGear();
        kept.speed = Level::GetSpeed();
        kept.volume = Level::GetVolume();
        kept.simpleCamera = Level::GetSimpleCamera();
        kept.deviceRangeManual = Level::GetDeviceRangeManual();
        kept.resolution = Level::GetResolution();
        kept.resolutionManual = Level::GetResolutionManual();
        kept.speedLimiter = Level::GetSpeedLimiter();
        kept.antialiasing = Level::GetAntialiasing();
        kept.shadowsHigh = Level::GetShadowsHigh();
        kept.deviceResolutionX = Level::GetDeviceResolutionX();
        kept.deviceResolutionY = Level::GetDeviceResolutionY();
        kept.firstTime = Level::GetFirstTime();
        kept.renderMirrors = Level::GetRenderMirrors();
        kept.memory = Level::GetMemory();
        kept.mpUsername = Level::GetMPUsername();
        kept.screenshot = StoredSettings::Current().GetInt("screenshot", 0);
        for (int id = 0; id < Level::total_trucks; ++id) kept.owned[static_cast<size_t>(id)] = Level::GetPurchasedVehicle(id);
        return kept;
    }

    void Write() const
    {
        Level::SetDrivingMode(drivingMode);
        Level::SetSensitivity(sensitivity);
        Level::SetDeviceRange(deviceRange);
        Level::SetGear(gear);
        Level::SetSpeed(speed);
        Level::SetVolume(volume);
        Level::SetSimpleCamera(simpleCamera);
        Level::SetDeviceRangeManual(deviceRangeManual);
        Level::SetResolution(resolution);
        Level::SetResolutionManual(resolutionManual);
        Level::SetSpeedLimiter(speedLimiter);
        Level::SetAntialiasing(antialiasing);
        Level::SetShadowsHigh(shadowsHigh);
        Level::SetDeviceResolutionX(deviceResolutionX);
        Level::SetDeviceResolutionY(deviceResolutionY);
        Level::SetFirstTime(firstTime);
        Level::SetRenderMirrors(renderMirrors);
        Level::SetMemory(memory);
        Level::SetMPUsername(mpUsername);
        StoredSettings::Current().SetInt("screenshot", screenshot);
        Level::SetMoney(StartingMoney);
        for (int id = 0; id < Level::total_trucks; ++id) Level::SetPurchasedVehicle(id, owned[static_cast<size_t>(id)]);
        Level::SetPurchasedVehicle(0, 1);
    }
};

} // namespace

int MainMenu::DefaultPaint(int truckId)
{
    return truckId >= 0 && truckId < Level::total_trucks ? DefaultPaints[static_cast<size_t>(truckId)] : 0;
}

void MainMenu::StartGame()
{
    if (handingOver_) return;
    SettingsStore& store = StoredSettings::Current();
    {
        // One transaction: a kill between the clearing and the writing back would lose the trucks.
        SettingsTransaction newCareer(store);
        const KeptSettings kept = KeptSettings::Read();
        store.DeleteAll();
        kept.Write();
        for (int id = 0; id < Level::total_trucks; ++id) {
            Level::SetVehiclePaint(id, DefaultPaint(id));
            Level::SetTruckDistance(id, 0.0f);
        }
        Level::SetMap(std::to_string(cities ? cities->curr_city : 0));
        newCareer.Commit();
    }
    HandOver();
}

void MainMenu::Continue()
{
    if (handingOver_) return;
    if (Level::GetSavedOnce() == 0) Level::SetMoney(StartingMoney);
    if (Level::GetPurchasedVehicle(27) != 1) Level::SetVehiclePaint(27, PaintOfUnownedTruck27);
    HandOver();
}

void MainMenu::HandOver()
{
    handingOver_ = true;
    // The opening fade would fight the closing one over the overlay's alpha.
    overlayFadeOut_.Stop();
    fade_to_transparent = false;
    if (transition) transition->Owner().SetActive(true);
    Level::loadGame = 1;
    StartTask(FadeIn(transition, HandOverFadeSeconds));
    StartTask(VolumeFader(false, HandOverVolumeSeconds));
}

Task MainMenu::FadeIn(Ref<ui::Widget> widget, float seconds)
{
    for (float t = 0; t < seconds; t += Clock::Delta()) {
        if (widget) widget->alpha = Math::Lerp(0.0f, 1.0f, t / seconds);
        co_await NextFrame{};
    }
    if (widget) widget->alpha = 1;
    Scenes::Load("LoadGameplay", LoadSceneMode::Single);
}

Task MainMenu::FadeOuter(Ref<ui::Widget> widget, float seconds)
{
    if (!widget) co_return;
    const float start = widget->alpha;
    for (float t = 0; t < seconds; t += Clock::Delta()) {
        if (!widget) co_return;
        widget->alpha = Math::Lerp(start, 0.0f, t / seconds);
        co_await NextFrame{};
    }
    if (widget) widget->alpha = 0;
}

Task MainMenu::VolumeFader(bool on, float seconds)
{
    const float stored = Level::GetVolume();
    const float start = on ? 0.0f : AudioListener::Volume();
    const float end = on ? stored : 0.0f;
    for (float t = 0; t < seconds; t += Clock::Delta()) {
        AudioListener::SetVolume(Math::Lerp(start, end, t / seconds));
        co_await NextFrame{};
    }
    AudioListener::SetVolume(end);
}
