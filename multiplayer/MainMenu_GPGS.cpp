#include "multiplayer/MainMenu_GPGS.h"

#include "career/Level.h"
#include "menus/MainMenu.h"
#include "multiplayer/RoomEventRecord.h"
#include "multiplayer/RoomEvents.h"
#include "multiplayer/UIJobMenu.h"
#include "multiplayer/UIRoom.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/rooms/GameVersion.h"
#include "platform/rooms/RoomService.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <cctype>

REGISTER_COMPONENT(MainMenu_GPGS, FIELD(mainMenu), FIELD(job_row_template), FIELD(jobs_grid_parent),
                           FIELD(btn_invite), FIELD(room_row_template), FIELD(rooms_grid_parent), FIELD(val_room_name),
                           FIELD(val_user_name), FIELD(val_custom_room), FIELD(selected_job))

namespace {

constexpr int CityCount = 15;    // the cities a board job starts from or goes to
constexpr int CargoCount = 11;   // the trailers a board job pulls
constexpr int LowestReward = 7000;
constexpr int RewardSpan = 8000; // rewards run from 7000 to 14999

RoomClient& Client() { return RoomService::Current().Client(); }

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A row made from a template, laid out in a grid, awake, and named (so a scripted player can
// press it by its path); none, with an error, when the template holds no Row.
template <class Row>
Row* MakeRow(const Ref<SceneObject>& rowTemplate, const Ref<ui::Grid>& grid, const char* what, std::string name)
{
    if (!rowTemplate) {
        Log::Error("lobby: no ", what, " row template");
        return nullptr;
    }
    Transform* parent = grid ? &grid->Owner().transform() : nullptr;
    SceneObject* object = Instantiate(*rowTemplate, Vector3{}, Quaternion::Identity(), parent);
    if (!object) return nullptr;
    Row* row = object->GetComponent<Row>();
    if (!row) {
        Log::Error("lobby: the ", what, " row template holds no ", what, " row component");
        Destroy(object);
        return nullptr;
    }
    object->name = std::move(name);
    object->transform().SetLocalScale(Vector3::one);
    object->SetActive(true);
    if (grid) grid->repositionNow = true;
    return row;
}

} // namespace

void MainMenu_GPGS::OnStart()
{
    // The three typed names are taken as they change; the listeners go with this component.
    if (val_room_name) val_room_name->onChange.Add([this] { ChangeRoomName(); }, this);
    if (val_custom_room) val_custom_room->onChange.Add([this] { ChangeCustomRoom(); }, this);
    if (val_user_name) val_user_name->onChange.Add([this] { ChangeUserName(); }, this);
}

// --- the connection

void MainMenu_GPGS::Init()
{
    if (connected_to_master) return;
    RoomClient& client = Client();
    client.SetAutoJoinLobby(false);
    client.SetLogLevel(RoomLogLevel::Error);
    // Only players of the same version meet.
    RoomService::Current().ConnectUsingSettings(GameVersion::Text());
}

void MainMenu_GPGS::OnConnectedToMaster()
{
    Log::Info("connected to master server...");
    Client().JoinLobby();
    connected_to_master = true;
}

void MainMenu_GPGS::OnJoinedLobby() { Log::Info("Joined Lobby"); }

void MainMenu_GPGS::OnLeftLobby() { Log::Info("Left Lobby"); }

void MainMenu_GPGS::DisconnectLobby()
{
    Client().Disconnect();
    connected_to_master = false;
}

void MainMenu_GPGS::Disconnect()
{
    Client().LeaveRoom();
    joined_room = false;
    createdRoom_ = false;
}

// --- the job board

int MainMenu_GPGS::GetDifferentCity(int c) const
{
    int city = Random::Range(0, CityCount);
    while (city == c) city = Random::Range(0, CityCount);
    return city;
}

void MainMenu_GPGS::GenerateRandomJobs()
{
    for (int i = 0; i < JobsPerBoard; ++i) {
        const int from = Random::Range(0, CityCount);
        const int dest = GetDifferentCity(from);
        const int cargo = Random::Range(0, CargoCount);
        // The row's id is its place on the board: a second batch adds rows after the first.
        AddJob(static_cast<int>(uiJobs.size()), from, dest, cargo);
    }
}

void MainMenu_GPGS::AddJob(int id, int from, int dest, int cargo)
{
    UIJobMenu* job = MakeRow<UIJobMenu>(job_row_template, jobs_grid_parent, "job", "job" + std::to_string(id));
    if (!job) return;
    uiJobs.emplace_back(job);
    job->mp_gpgs = this;
    job->Setup(id, from, dest, cargo, LowestReward + Random::Range(0, RewardSpan));
}

void MainMenu_GPGS::SelecJob(int id)
{
    if (btn_invite) btn_invite->SetActive(true);
    selected_job = id;
    for (const Ref<UIJobMenu>& job : uiJobs) {
        if (job) job->Unselect();
    }
}

// --- rooms

void MainMenu_GPGS::CreateRoom()
{
    if (selected_job < 0 || selected_job >= static_cast<int>(uiJobs.size()) || !uiJobs[static_cast<size_t>(selected_job)]) {
        Log::Warning("lobby: no job chosen to create a room for");
        return;
    }
    const UIJobMenu& job = *uiJobs[static_cast<size_t>(selected_job)];
    if (room_name.empty())
        room_name = "Room_" + std::to_string(job.from_city_id) + std::to_string(job.dest_city_id) + std::to_string(job.reward);
    // Closed until the host drives: joiners meet a room whose job is already on the road.
    Client().CreateRoom(UpperCase(room_name), false, MaxPlayers);
}

void MainMenu_GPGS::OnCreatedRoom()
{
    Log::Info("Created Room");
    createdRoom_ = true;
}

void MainMenu_GPGS::ShowRooms()
{
    if (mainMenu) mainMenu->SetPanel(10);
    for (const RoomInfo& room : Client().RoomList()) {
        if (room.open) AddRoom(room.name, room.players, room.maxPlayers);
    }
}

void MainMenu_GPGS::RefreshRooms()
{
    ClearRoomList();
    for (const RoomInfo& room : Client().RoomList()) AddRoom(room.name, room.players, room.maxPlayers);
}

void MainMenu_GPGS::ClearRoomList()
{
    for (const Ref<UIRoom>& room : uiRooms) {
        if (!room) continue;
        // Asleep at once, so the grid lays the new rows out without the old ones.
        room->Owner().SetActive(false);
        Destroy(&room->Owner());
    }
    uiRooms.clear();
}

void MainMenu_GPGS::AddRoom(const std::string& name, int players, int maxPlayers)
{
    UIRoom* room = MakeRow<UIRoom>(room_row_template, rooms_grid_parent, "room", "room" + std::to_string(uiRooms.size()));
    if (!room) return;
    uiRooms.emplace_back(room);
    room->mp_script = this;
    room->Setup(name, players, maxPlayers);
}

void MainMenu_GPGS::JoinRandom() { Client().JoinRandomRoom(); }

void MainMenu_GPGS::ConnectCustomRoom() { ConnectRoom(custom_room); }

void MainMenu_GPGS::ConnectRoom(const std::string& name)
{
    // A joiner takes the room's job, not the board's.
    Level::host = 0;
    Client().JoinRoom(UpperCase(name));
}

// --- names

void MainMenu_GPGS::ChangeRoomName()
{
    if (val_room_name) room_name = val_room_name->StrippedValue();
}

void MainMenu_GPGS::ChangeCustomRoom()
{
    if (val_custom_room) custom_room = val_custom_room->StrippedValue();
}

void MainMenu_GPGS::ChangeUserName()
{
    if (!val_user_name) return;
    username = val_user_name->StrippedValue();
    Client().SetNickName(username);
    Level::SetMPUsername(username);
}

// --- into the drive

void MainMenu_GPGS::OnJoinedRoom()
{
    username = Level::GetMPUsername();
    Client().SetNickName(username);
    if (joined_room) return;
    Log::Info("I Joined a Room");
    const bool chosenRow = selected_job >= 0 && selected_job < static_cast<int>(uiJobs.size()) &&
                           uiJobs[static_cast<size_t>(selected_job)];
    if (Level::host == 1 && createdRoom_ && chosenRow) {
        const UIJobMenu& job = *uiJobs[static_cast<size_t>(selected_job)];
        Level::cargo_id = job.cargo_id;
        Level::from_city = job.from_city_id;
        Level::dest_city = job.dest_city_id;
        Level::reward = job.reward;
    } else if (!spawnpos_received) {
        // The members' 50 brings the room's job; a drive that starts before it has none, not
        // the job Level held from before.
        Level::cargo_id = -1;
    }
    GoToDrive();
    joined_room = true;
}

void MainMenu_GPGS::OnRoomEvent(uint8_t code, std::span<const uint8_t> payload, int /*senderId*/)
{
    if (code != msg_init || spawnpos_received) return;
    const auto job = RoomEvents::Read<msg_init>(payload);
    if (!job) return;
    spawnpos_received = true;
    Level::cargo_id = job->cargo;
    Level::from_city = job->from_city;
    Level::dest_city = job->dest_city;
    Level::reward = job->reward;
    // Once the joined-room step has started the way out, a second start would clear the career
    // again and load the drive twice.
    GoToDrive();
}

void MainMenu_GPGS::GoToDrive()
{
    if (driveStarted_) return;
    driveStarted_ = true;
    const bool newCareer = Level::GetSavedOnce() == 0;
    if (callObserver) callObserver(newCareer ? "StartGame" : "Continue");
    if (!mainMenu) {
        Log::Warning("lobby: no menu to start the drive from");
        return;
    }
    if (newCareer) mainMenu->StartGame();
    else mainMenu->Continue();
}
