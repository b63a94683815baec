#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/render/Material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioSource;
class Camera;
class Cities;
class CustomPanel;
class FutureAd;
class GameplayData;
class GamepadButtonsMenu;
class MainMenu_GPGS;
class MeshRenderer;
class Multiplayer_Main;
class SceneObject;
class ShowroomVehicle;
namespace ui {
class Picture;
class Sprite;
class TextInput;
class Widget;
}

// The controller of the scene "MainMenu": prepares the scene when it loads, runs the menu's
// panels and their Back rules, quits on a double Escape, starts a new career or continues the
// saved one behind a fade, and owns the online truck chooser. Every menu button reaches it through
// MainMenu_Buttons.
class MainMenu : public Component {
public:
    int currentPanel = 0; // 0..13
    int lastPanel = 0;

    Ref<CustomPanel> Panel_Main, Panel_Main_Left, Panel_About, Panel_Settings, Panel_NewGame, Panel_NewGamePopup,
        Panel_Rate, Panel_Multiplayer, Panel_CloudSave, Panel_Multiplayer_Settings, Panel_Multiplayer_Rooms,
        Panel_Multiplayer_GPGS, Panel_Multiplayer_Jobs, Panel_NewGameAdd;
    Ref<Multiplayer_Main> multiplayer;
    Ref<MainMenu_GPGS> multiplayer_gpgs;
    Ref<SceneObject> Gamepad_Connected;
    Ref<GamepadButtonsMenu> gamepadButtons;
    Ref<ui::TextInput> mInput;
    Ref<Cities> cities;
    Ref<SceneObject> btn_continue;
    float last_update_logingpg = 0;
    bool login_gpg = false;
    Ref<ui::Sprite> transition;
    bool fade_to_transparent = false;
    bool clicked_once = false;
    float last_update = 0;
    Ref<GameplayData> gameplayData;
    Ref<AudioSource> mainMenuTheme;
    Ref<Camera> multiplayer_truck_choose_camera;
    Ref<SceneObject> multiplayer_truck_choose_spawn;
    int currVehicle = 0;
    int totVehicles = 0;
    std::vector<int> owned_trucks;
    Ref<SceneObject> spawned_truck;
    Ref<ShowroomVehicle> showroom_vehicle;
    MaterialPtr snow_mat;
    std::vector<Ref<MeshRenderer>> grasses;
    Ref<SceneObject> normal, winter;
    Ref<FutureAd> futureAd;
    Ref<ui::Picture> adTexture;
    bool isNotShown = true;

    static inline bool controller_connected = false;

    // The saved game the cloud record goes to.
    static constexpr const char* CloudSaveName = "career";

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

    void SetPanel(int p);
    void Back();
    void StartGame();
    void Continue();
    void SpawnFirstTruck();
    void ChangeTruck(int next);
    void ApplySavedVehicleTuning();
    void SetUsername();
    void SaveToCloud();
    void SaveGame(const std::string& savedGame, const std::vector<std::uint8_t>& data, long long playedTimeTicks);
    void LoadGameData(const std::string& savedGame);

    // Step-wise fades: the overlay in (then the loading scene), the overlay out, the listener.
    Task FadeIn(Ref<ui::Widget> widget, float seconds);
    Task FadeOuter(Ref<ui::Widget> widget, float seconds);
    Task VolumeFader(bool on, float seconds);

    // A new career's paint of the truck, by id 0 to 40.
    static int DefaultPaint(int truckId);
    // The cloud-save record of the stored career: 96 bytes of values, then one digit per truck.
    static std::vector<std::uint8_t> CloudRecord();

private:
    CustomPanel* PanelObject(int index) const; // the fourteen panel fields in order
    void CloseAllBut(int p);
    void FocusButton(int index);
    void DressForWinter();
    void HandleEscape();
    void ShowPromotionWhenReady();
    void HandOver();
    void ShowTruck(int truckId);
    void OnSavedGameWritten(bool written);
    void OnSavedGameDataRead(bool read);

    bool handingOver_ = false;
    TaskHandle overlayFadeOut_;
};
