#pragma once

#include "platform/engine/Ref.h"
#include "platform/rooms/RoomBehaviour.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class MainMenu;
class SceneObject;
class UIJobMenu;
class UIRoom;
namespace ui {
class Grid;
class TextInput;
}

// The main menu's room lobby: connects to the room service, offers a board of random jobs to a
// player who hosts, creates the room for the chosen job, lists and joins rooms, and starts the
// drive for host and joiners alike.
class MainMenu_GPGS : public RoomBehaviour {
public:
    // The room job a joiner starts with, sent by the members already in the drive.
    static constexpr uint8_t msg_init = 50;
    static constexpr int JobsPerBoard = 20;
    static constexpr int MaxPlayers = 8;

    // Tests watch the way out to the drive: "StartGame" or "Continue", as the menu is called.
    static inline std::function<void(const std::string&)> callObserver;

    // Set in the scene.
    Ref<MainMenu> mainMenu;
    Ref<SceneObject> job_row_template;  // holds a UIJobMenu
    Ref<ui::Grid> jobs_grid_parent;
    Ref<SceneObject> btn_invite;        // the create-room button, shown once a row is chosen
    Ref<SceneObject> room_row_template; // holds a UIRoom
    Ref<ui::Grid> rooms_grid_parent;
    Ref<ui::TextInput> val_room_name, val_user_name, val_custom_room;

    std::vector<Ref<UIJobMenu>> uiJobs; // in order of creation; a row's id is its index here
    int selected_job = 0;
    std::vector<Ref<UIRoom>> uiRooms;
    std::string room_name, custom_room, username;
    bool joined_room = false;       // a room was joined during this visit of the menu
    bool connected_to_master = false;
    bool spawnpos_received = false; // the room job of a 50 has been taken

    void Init();
    void GenerateRandomJobs();
    void SelecJob(int id);
    void CreateRoom();
    void ShowRooms();
    void RefreshRooms();
    void JoinRandom();
    void ConnectCustomRoom();
    void ConnectRoom(const std::string& name);
    void DisconnectLobby();
    void Disconnect();
    void ChangeRoomName();
    void ChangeCustomRoom();
    void ChangeUserName();

    // A random city from 0 to 14 other than c.
    int GetDifferentCity(int c) const;
    void AddJob(int id, int from, int dest, int cargo);
    void AddRoom(const std::string& name, int players, int maxPlayers);
    void ClearRoomList();

    void OnStart() override;
    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnRoomEvent(uint8_t code, std::span<const uint8_t> payload, int senderId) override;

private:
    // Host or joiner: on to the drive, a new career or the saved one; once per visit.
    void GoToDrive();

    bool driveStarted_ = false;
    bool createdRoom_ = false; // this visit created the room it is in
};
