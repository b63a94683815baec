/*
 * Prepares the menu scene when it loads, then runs it around one number, currentPanel. SetPanel
 * turns that number into panel fields through the tables below, opens them, moves the pad focus
 * and closes the rest; Back, the rating prompt and the promotion all change panels through it.
 * OnFrame polls for Escape, the volume, the promotion and the delayed sign-in, while OnLateFrame
 * looks after the fade overlay. While handingOver_ is set, the volume refresh and the hiding of
 * the overlay are held off.
 */
#include "menus/MainMenu.h"

#include "career/GameplayData.h"
#include "career/Level.h"
#include "menus/Cities.h"
#include "menus/CustomPanel.h"
#include "menus/FutureAd.h"
#include "menus/GamepadButtonsMenu.h"
#include "menus/ShowroomVehicle.h"
#include "multiplayer/MainMenu_GPGS.h"
#include "multiplayer/Multiplayer_Main.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/gameservices/GameServices.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/resources/Resources.h"
#include "platform/screen/Screen.h"
#include "platform/social/SocialNetwork.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiSystem.h"

REGISTER_COMPONENT(MainMenu, FIELD(currentPanel), FIELD(lastPanel), FIELD(Panel_Main), FIELD(Panel_Main_Left),
                   FIELD(Panel_About), FIELD(Panel_Settings), FIELD(Panel_NewGame), FIELD(Panel_NewGamePopup),
                   FIELD(Panel_Rate), FIELD(Panel_Multiplayer), FIELD(Panel_CloudSave), FIELD(Panel_Multiplayer_Settings),
                   FIELD(Panel_Multiplayer_Rooms), FIELD(Panel_Multiplayer_GPGS), FIELD(Panel_Multiplayer_Jobs),
                   FIELD(Panel_NewGameAdd), FIELD(multiplayer), FIELD(multiplayer_gpgs), FIELD(Gamepad_Connected),
                   FIELD(gamepadButtons), FIELD(mInput), FIELD(cities), FIELD(btn_continue), FIELD(transition),
                   FIELD(gameplayData), FIELD(mainMenuTheme), FIELD(multiplayer_truck_choose_camera),
                   FIELD(multiplayer_truck_choose_spawn), FIELD(currVehicle), FIELD(totVehicles), FIELD(owned_trucks),
                   FIELD(spawned_truck), FIELD(showroom_vehicle), FIELD(snow_mat), FIELD(grasses), FIELD(normal),
                   FIELD(winter), FIELD(futureAd), FIELD(adTexture), FIELD(isNotShown))

namespace {

constexpr int PanelCount = 14;
constexpr int RatePanel = 5;
constexpr int PromotionPanel = 13;
constexpr float QuitWindowSeconds = 2;
constexpr float SignInAfterSeconds = 3;
constexpr float OverlayGoneAlpha = 0.1f;
constexpr float OverlayFadeOutSeconds = 2.5f;
constexpr int ShownPromotionLimit = 2; // a stored count above this never shows it again

// The gamepad focus each panel sets when it opens; -1: none.
constexpr int PanelFocus[PanelCount] = {1, -1, -1, 3, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Where the snow goes in late December.
constexpr Vector3 SnowPosition{134.41f, -26.556f, -67.29f};

// The panel field each panel number opens (after the main panel's two halves); -1: none.
constexpr int PanelField[PanelCount] = {0, 2, 3, 4, 5, 6, 7, 8, 9, -1, 10, 11, 12, 13};

// Panel numbers and field numbers are not the same: panel 0 opens fields 0 and 1, so panel 4 opens
// field 5, and the two agree again from 10 on. Panel 9 and numbers out of range match no field, so
// SetPanel then closes all the panels.
bool OpensField(int p, int field)
{
    if (p == 0) return field == 0 || field == 1;
    return p > 0 && p < PanelCount && PanelField[p] == field;
}

bool IsWinter(const LocalDateTime& now) { return now.month == 12 && now.day >= 24; }

} // namespace

CustomPanel* MainMenu::PanelObject(int index) const
{
    // PanelField's numbers are positions in this array: a panel inserted here shifts those after
    // it, and the table must change with it.
    const Ref<CustomPanel>* panels[PanelCount] = {
        &Panel_Main,     &Panel_Main_Left,       &Panel_About,           &Panel_Settings,          &Panel_NewGame,
        &Panel_NewGamePopup, &Panel_Rate,        &Panel_Multiplayer,     &Panel_CloudSave,         &Panel_Multiplayer_Settings,
        &Panel_Multiplayer_Rooms, &Panel_Multiplayer_GPGS, &Panel_Multiplayer_Jobs, &Panel_NewGameAdd};
    return index >= 0 && index < PanelCount ? panels[index]->Get() : nullptr;
}

void MainMenu::OnCreate()
{
    Screen::SetTargetFrameRate(60);
    // Writes the defaults once: the stored mark keeps later loads from overwriting the player's
    // own sensitivity and volume.
    if (Level::GetFirstTime() == 0) {
        Level::SetFirstTime(1);
        Level::SetSensitivity(1.0f);
        Level::SetVolume(1.0f);
    }
    Screen::SetKeepAwake(true);
    // The two halves of the main panel keep the state the scene gives them.
    for (int i = 2; i < PanelCount; ++i) {
        if (CustomPanel* panel = PanelObject(i)) panel->Initiate();
    }
    // The flag is static and outlives the scene, so both branches write it. It must be settled
    // before the FocusButton calls below, which have no effect without a pad.
    if (Input::JoystickNames().empty()) {
        ui::UiSystem::Current().ClearSelected();
        controller_connected = false;
    } else {
        controller_connected = true;
        if (Gamepad_Connected) Gamepad_Connected->SetActive(true);
    }
    if (transition) transition->Owner().SetActive(true);
    fade_to_transparent = true;
    if (Level::GetSavedOnce() == 0 && btn_continue) btn_continue->SetActive(false);

    // Time scale, volume and pause do not belong to the scene and may still be as the last one
    // left them.
    Clock::SetScale(1);
    AudioListener::SetVolume(1.0f);
    AudioListener::SetPaused(false);

    Level::multiplayer = 0;
    if (multiplayer_gpgs) {
        multiplayer_gpgs->connected_to_master = false;
        multiplayer_gpgs->DisconnectLobby();
    }

    const int playTimes = Level::GetPlayTimes() + 1;
    Level::SetPlayTimes(playTimes);
    // Counts 4, 8, 12 and so on have their two low bits clear, so every fourth load asks until the
    // game counts as rated. Zero and negative counts could pass the bit test too; the lower bound
    // keeps them out.
    if ((playTimes & 3) == 0 && playTimes >= 1 && Level::GetGameRated() == 0) {
        SetPanel(RatePanel);
        // The rating panel has no entry in PanelFocus, so its button is chosen here.
        FocusButton(0);
    } else {
        FocusButton(1);
    }

    if (IsWinter(Device::LocalNow())) DressForWinter();
}

void MainMenu::DressForWinter()
{
    for (const Ref<MeshRenderer>& ground : grasses) {
        if (!ground) continue;
        // A renderer with an empty material list still gets its slot 0 set.
        for (size_t slot = 0; slot < std::max<size_t>(ground->materials.size(), 1); ++slot) ground->SetSharedMaterial(slot, snow_mat);
    }
    if (normal) normal->SetActive(false);
    if (winter) winter->SetActive(true);
    if (const auto* snow = Resources::Load<SceneObject>("SnowHeavy")) Instantiate(*snow, SnowPosition, Quaternion::Identity());
    else Log::Error("no template 'SnowHeavy'");
    if (MaterialPtr sky = MaterialAsset::Load("snow_sky")) RenderSettings::Current().skybox = std::move(sky);
    else Log::Error("no material 'snow_sky'");
}

void MainMenu::OnStart()
{
    last_update_logingpg = Clock::Time();
    login_gpg = true;
    SocialNetwork::Current().Initialize();
    if (gameplayData && gameplayData->noMainMenuMusic && mainMenuTheme) mainMenuTheme->Stop();
}

void MainMenu::OnFrame()
{
    HandleEscape();
    // Once the hand-over's fade has silenced the listener, the refresh would bring the sound back
    // for the fade's last frames.
    if (!handingOver_) AudioListener::SetVolume(Level::GetVolume());
    ShowPromotionWhenReady();
    // The flag is dropped before signing in, so this happens once per load, a little over three
    // seconds after OnStart.
    if (login_gpg && Clock::Time() - last_update_logingpg > SignInAfterSeconds) {
        login_gpg = false;
        GameServices::Current().SignIn(nullptr); // the answer changes nothing on the menu
    }
}

void MainMenu::HandleEscape()
{
    // Away from panel 0 a press goes back one step. On panel 0 the first press opens a two-second
    // window and a second one inside it quits; a press after 3 seconds only opens a new window.
    if (!Input::GetKeyDown(Key::Escape)) return;
    if (currentPanel != 0) {
        Back();
        return;
    }
    if (clicked_once && Clock::Time() - last_update < QuitWindowSeconds) {
        Log::Info("quit");
        Engine::Current().RequestQuit();
        return;
    }
    clicked_once = true;
    last_update = Clock::Time();
}

void MainMenu::ShowPromotionWhenReady()
{
    if (!futureAd || futureAd->variabila.empty() || !isNotShown) return;
    SettingsStore& store = StoredSettings::Current();
    // A showing adds one here and the panel's close button adds another. A promotion closed that
    // way goes from 0 to 2, is shown once more on a later load and reaches 4, which is above the
    // limit.
    const int shown = store.GetInt(futureAd->variabila, 0);
    if (shown > ShownPromotionLimit) {
        isNotShown = false;
        return;
    }
    // The key arrives before the picture, so this returns each frame until the texture is there,
    // without counting a showing.
    if (!futureAd->textura) return;
    if (adTexture) adTexture->texture = futureAd->textura;
    SetPanel(PromotionPanel);
    store.SetInt(futureAd->variabila, shown + 1);
    isNotShown = false;
}

void MainMenu::OnLateFrame()
{
    // The fade starts once per load. The overlay's object was made active in OnCreate and is
    // switched off below at alpha 0.1, without waiting for zero.
    if (fade_to_transparent) {
        overlayFadeOut_ = StartTask(FadeOuter(transition, OverlayFadeOutSeconds));
        fade_to_transparent = false;
    }
    // The hand-over's fade starts from alpha 0: taking the overlay away then would hide it.
    if (!handingOver_ && transition && transition->alpha <= OverlayGoneAlpha) transition->Owner().SetActive(false);
}

void MainMenu::SetPanel(int p)
{
    lastPanel = currentPanel;
    currentPanel = p;
    for (int field = 0; field < PanelCount; ++field) {
        if (!OpensField(p, field)) continue;
        if (CustomPanel* panel = PanelObject(field)) panel->Open();
    }
    if (p >= 0 && p < PanelCount && PanelFocus[p] >= 0) FocusButton(PanelFocus[p]);
    CloseAllBut(p);
    // The chooser's camera draws over the orbiting one: back on the main panel the truck on show
    // is seen again.
    if (p == 0 && multiplayer_truck_choose_camera) multiplayer_truck_choose_camera->SetEnabled(false);
}

void MainMenu::CloseAllBut(int p)
{
    // Close also reaches panels that are already closed; for them the next frame just snaps scale
    // and alpha to zero again.
    for (int field = 0; field < PanelCount; ++field) {
        if (OpensField(p, field)) continue;
        if (CustomPanel* panel = PanelObject(field)) panel->Close();
    }
}

void MainMenu::FocusButton(int index)
{
    if (gamepadButtons) gamepadButtons->SetActiveBtn(index);
}

void MainMenu::Back()
{
    // The way back is fixed and does not use lastPanel: from panel 12 it takes three steps, to 11,
    // then 8, then 0.
    switch (currentPanel) {
    case 9:
    case 11: SetPanel(8); break;
    case 10:
    case 12: SetPanel(11); break;
    default: SetPanel(0); break;
    }
}

void MainMenu::SetUsername()
{
    if (!mInput) return;
    const std::string name = mInput->StrippedValue();
    // An input with nothing but blanks keeps the stored name, and the field keeps its focus for
    // more typing.
    if (name.empty()) return;
    Level::SetMPUsername(name);
    mInput->RemoveFocus();
}
