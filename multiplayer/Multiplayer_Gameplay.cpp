/*
 * Runs the in-drive side of server play on a connection that the menu opened. Set-up moves the
 * connected client out of the menu object, registers a handler per message type and announces the
 * player; after that, frames push poses out and handlers apply what comes in. Records are matched
 * to remote players by connection id, and a record from an unknown id or from this client itself
 * is dropped. Each remote player is a Player component on its truck's object, linked both ways
 * with a row in the player list, so spawn, truck change and departure must keep players, uiplayers
 * and those links in step.
 */
#include "multiplayer/Multiplayer_Gameplay.h"

#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Popup.h"
#include "multiplayer/ChangeTruckMessage.h"
#include "multiplayer/ChatMessage.h"
#include "multiplayer/Multiplayer_Main.h"
#include "multiplayer/Player.h"
#include "multiplayer/ReceivedPose.h"
#include "multiplayer/RemoteNameLabel.h"
#include "multiplayer/SpawnMessage.h"
#include "multiplayer/StatsUpdateMessage.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/TrailerHandlerMessage.h"
#include "multiplayer/TrailerMessage.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "multiplayer/TruckMessage.h"
#include "multiplayer/TruckStatsMessage.h"
#include "multiplayer/TruckTuningMessage.h"
#include "multiplayer/UIPlayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetErrorMessage.h"
#include "platform/net/NetMessage.h"
#include "platform/resources/Resources.h"
#include "platform/sky/SkyController.h"
#include "platform/ui/FloatingLabel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

REGISTER_COMPONENT(Multiplayer_Gameplay, FIELD(main_gameplay), FIELD(hud_parent), FIELD(hud_template), FIELD(uigrid),
                   FIELD(players_grid_parent), FIELD(popup), FIELD(network_id), FIELD(send_first_tuning),
                   FIELD(last_update_tuningtruck))

namespace {

constexpr int ServerPlay = 1;
// The payload of the ready message that follows the spawn record at set-up.
constexpr int ReadyValue = 1;
// The two values of spawn_destroy that OnTrailer acts on; other values are ignored.
constexpr int SpawnTrailerChange = 1;
constexpr int DestroyTrailerChange = -1;
// Valid weathers run from 0 to 5. Multiplayer_Main checks the same range through its own
// HighestWeather, so the two constants have to change together.
constexpr int WeatherKinds = 6;

// A truck's or trailer's place and Euler angles into its pose record.
template <class Pose> void PutPose(Pose& pose, const Transform& body)
{
    pose.position = body.Position();
    pose.rotation = body.EulerAngles();
}

std::string PlaceText(Vector3 p)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

// The kept menu object whose game client reached a game server: server play begins with it.
Multiplayer_Main* JoinedServerList()
{
    // The connection test tells a real server join from a menu object whose client is idle; the
    // first connected one found is used.
    for (Multiplayer_Main* menu : SceneObject::FindAll<Multiplayer_Main>()) {
        if (menu->myClient.IsConnected()) return menu;
    }
    return nullptr;
}

} // namespace

// --- the set-up

void Multiplayer_Gameplay::OnCreate()
{
    // Returning here leaves myClient unconnected, which is what keeps OnLateFrame and the senders
    // idle in the other modes.
    if (Level::multiplayer != ServerPlay) return;
    // Room play runs mode 1 too, beside the menu's object with an idle client: not a server join.
    Multiplayer_Main* menu = JoinedServerList();
    if (!menu) return;
    // The client has to be moved out before the menu object is destroyed, because
    // Multiplayer_Main::OnDestroy shuts down whatever client it still holds. The network id is
    // copied for the same reason: it is gone with the menu.
    myClient = std::move(menu->myClient);
    network_id = menu->network_id;
    Destroy(&menu->Owner());
    // Handlers go in before the first send, so that replies to the spawn record already find this
    // component.
    RegisterHandlers();
    SendSpawn();
    myClient.Send(Types::msg_ready, IntegerMessage(ReadyValue));
    // Starts the wait for the first tuning, which OnLateFrame ends.
    last_update_tuningtruck = Clock::Time();
    send_first_tuning = true;
    if (main_gameplay && main_gameplay->chat_textarea) {
        main_gameplay->chat_textarea->SetEnabled(true);
        main_gameplay->chat_textarea->Owner().SetActive(true);
        main_gameplay->chat_textarea->Add("Connected");
    }
}

// Adapts a member function that takes a decoded record to the client's raw message callback. The
// record type is deduced from the handler, so a type number paired with the wrong handler still
// compiles and would decode the wrong layout.
template <class Record>
void Multiplayer_Gameplay::Handle(uint16_t type, void (Multiplayer_Gameplay::*handler)(const Record&))
{
    // Owned by this component: the client drops the handler once the component is gone.
    myClient.RegisterHandler(
        type,
        [this, handler](const NetMessage& message) {
            Record record;
            // A message that does not decode is dropped here, so the handlers see only records
            // that were read in full.
            if (message.ReadMessage(record)) (this->*handler)(record);
        },
        this);
}

void Multiplayer_Gameplay::RegisterHandlers()
{
    // These two take the raw message, not a record, so they bypass Handle.
    myClient.RegisterHandler(NetFrame::Disconnected, [this](const NetMessage& m) { OnDisconnected(m); }, this);
    myClient.RegisterHandler(NetFrame::Error, [this](const NetMessage& m) { OnError(m); }, this);
    Handle(Types::msg_spawn, &Multiplayer_Gameplay::SpawnPlayer);
    Handle(Types::msg_truck, &Multiplayer_Gameplay::TruckHandler);
    Handle(Types::msg_truck_stats, &Multiplayer_Gameplay::OnTruckStats);
    myClient.RegisterHandler(
        Types::msg_player_disconnected,
        [this](const NetMessage& message) {
            // The departure message carries a bare connection id, which is unwrapped here because
            // OnPlayerDespawned takes the number and not a record.
            IntegerMessage gone;
            if (message.ReadMessage(gone)) OnPlayerDespawned(gone.value);
        },
        this);
    Handle(Types::msg_truck_tuning, &Multiplayer_Gameplay::OnTruckTuning);
    Handle(Types::msg_trailer, &Multiplayer_Gameplay::OnTrailer);
    Handle(Types::msg_trailer_handler, &Multiplayer_Gameplay::OnTrailerHandler);
    Handle(Types::msg_chat, &Multiplayer_Gameplay::OnChat);
    Handle(Types::msg_timeweather, &Multiplayer_Gameplay::OnTimeWeather);
    Handle(Types::msg_changetruck, &Multiplayer_Gameplay::OnChangeTruck);
    Handle(Types::msg_statsupdate, &Multiplayer_Gameplay::OnStatsUpdate);
}

// Announces this player with the identity, truck and progress that Level holds at this moment.
// Later changes to them travel by SendChangeTruck and SendStatsUpdate.
void Multiplayer_Gameplay::SendSpawn()
{
    SpawnMessage spawn;
    spawn.conn_id = static_cast<uint32_t>(network_id);
    spawn.truck_id = static_cast<uint32_t>(Level::GetVehicle());
    spawn.username = Level::GetMPUsername();
    spawn.xp = Level::GetTotalXP();
    spawn.money = Level::GetMoney();
    spawn.fb_id = Level::GetFBUserID();
    // Without a current job the trailer id is -1, the kind of negative id for which OnTrailer
    // spawns nothing.
    spawn.trailer_id = main_gameplay && main_gameplay->current_job ? main_gameplay->current_job->job_cargo : -1;
    const Vehicle* truck = main_gameplay ? main_gameplay->vehicle.Get() : nullptr;
    // With no truck in the scene yet the origin is announced; the poses sent each frame correct
    // the place afterwards.
    spawn.position = truck ? truck->Owner().transform().Position() : Vector3{};
    myClient.Send(Types::msg_spawn, spawn);
}

// --- what this player sends

bool Multiplayer_Gameplay::Connected() const { return myClient.IsConnected(); }

// Besides this client's own connection, some client must be active as a whole; failing either, the
// senders return without a message or a log line.
bool Multiplayer_Gameplay::MaySend() const { return myClient.IsConnected() && NetClient::AnyActive(); }

void Multiplayer_Gameplay::OnLateFrame()
{
    if (!myClient.IsConnected()) return;
    SendPose();
    // The flag makes this a one-time send. With the set-up at 10.0 s and a delay of 1, the tuning
    // goes out on the first frame later than 11.0 s.
    if (send_first_tuning && Clock::Time() - last_update_tuningtruck > FirstTuningDelay) {
        SendTruckTuning();
        send_first_tuning = false;
    }
}

// Sends the truck's pose and, if a trailer is coupled, the trailer's as a second message. It runs
// late in the frame from OnLateFrame, which has already checked the connection.
void Multiplayer_Gameplay::SendPose()
{
    const Vehicle* truck = main_gameplay ? main_gameplay->vehicle.Get() : nullptr;
    if (!truck) return;
    const VehicleController* controller = main_gameplay->vController.Get();
    // A truck without a controller still sends its place, with speed 0.
    const float speed = controller ? controller->vehicleSpeed : 0.0f;
    TruckMessage pose;
    PutPose(pose, truck->Owner().transform());
    // The record holds whole numbers, so the fraction is cut toward zero: 87.9 becomes 87 and -3.6
    // becomes -3. Infinity and NaN are replaced by 0 first, because converting them to an integer
    // is undefined behaviour.
    pose.speed = std::isfinite(speed) ? static_cast<int32_t>(std::trunc(speed)) : 0;
    myClient.Send(Types::msg_truck, pose);

    // The job's trailer is the truck's from its spawn on: only a coupled one travels with it.
    const Trailer* trailer = main_gameplay->CoupledTrailer();
    if (!trailer) return;
    TrailerHandlerMessage trailerPose;
    PutPose(trailerPose, trailer->Owner().transform());
    myClient.Send(Types::msg_trailer_handler, trailerPose);
}

// Collects the fitted parts of the currently selected truck from Level, not from the truck in the
// scene, so a change of parts must be stored in Level before this is called.
void Multiplayer_Gameplay::SendTruckTuning()
{
    if (!MaySend()) return;
    const int truck = Level::GetVehicle();
    TruckTuningMessage tuning;
    tuning.antenna_id = Level::GetVehicleAntenna(truck);
    tuning.beacon_id = Level::GetVehicleBeacon(truck);
    tuning.bullbar_id = Level::GetVehicleBullbar(truck);
    tuning.exhaust_id = Level::GetVehicleExhaust(truck);
    tuning.grillleds_id = Level::GetVehicleGrillLeds(truck);
    tuning.toprollbar_id = Level::GetVehicleTopBar(truck);
    tuning.framecover_id = Level::GetVehicleFramecover(truck);
    tuning.wheelsf_id = Level::GetVehicleWheelsF(truck);
    tuning.wheelsr_id = Level::GetVehicleWheelsR(truck);
    tuning.paint_id = Level::GetVehiclePaint(truck);
    tuning.nameplate_id = Level::GetVehicleNameplate(truck);
    myClient.Send(Types::msg_truck_tuning, tuning);
}

void Multiplayer_Gameplay::SendTruckStats(int horn, int blinkers, int headlights, int stoplights, int rearlights)
{
    if (!MaySend()) return;
    TruckStatsMessage stats;
    stats.horn = horn;
    stats.blinkers = blinkers;
    stats.headlights = headlights;
    stats.stoplights = stoplights;
    stats.rearlights = rearlights;
    myClient.Send(Types::msg_truck_stats, stats);
}

// Tells the others about a trailer: 1 with its id to spawn it, -1 to destroy it, as OnTrailer
// reads them on the receiving side.
void Multiplayer_Gameplay::SendTrailer(int spawn_destroy, int trailer_id)
{
    if (!MaySend()) return;
    TrailerMessage change;
    change.spawn_destroy = spawn_destroy;
    change.trailer_id = trailer_id;
    myClient.Send(Types::msg_trailer, change);
}

// Reads the new id from Level, so the selected vehicle must already be the new one.
void Multiplayer_Gameplay::SendChangeTruck()
{
    if (!MaySend()) return;
    ChangeTruckMessage change;
    change.new_truck_id = Level::GetVehicle();
    myClient.Send(Types::msg_changetruck, change);
}

void Multiplayer_Gameplay::SendStatsUpdate()
{
    if (!MaySend()) return;
    StatsUpdateMessage stats;
    stats.xp = Level::GetTotalXP();
    stats.money = Level::GetMoney();
    stats.fb_id = Level::GetFBUserID();
    myClient.Send(Types::msg_statsupdate, stats);
}

void Multiplayer_Gameplay::Disconnect()
{
    myClient.Disconnect();
    myClient.Shutdown();
}

// --- chat

void Multiplayer_Gameplay::SendChatMessage()
{
    ui::TextList* chat = main_gameplay ? main_gameplay->chat_textarea.Get() : nullptr;
    if (!chat) return;
    ui::TextInput* input = main_gameplay->chat_input.Get();
    // A missing input counts as empty text and leaves at the next line, so input is known to be
    // set wherever it is used further down.
    const std::string text = input ? input->StrippedValue() : std::string();
    if (text.empty()) return;
    ChatMessage message;
    message.chat_message = text;
    // A line that never left (not connected, too long) must not read as said: it stays typed.
    if (!MaySend() || !myClient.Send(Types::msg_chat, message)) {
        Log::Warning("server play: the chat line was not sent");
        return;
    }
    // The line is added locally because OnChat ignores records that carry this client's own id, so
    // an echo from the server would not show it.
    chat->Add(Level::GetMPUsername() + ": " + text);
    input->SetValue("");
    input->RemoveFocus();
}

void Multiplayer_Gameplay::AddChatLine(const std::string& line)
{
    if (main_gameplay && main_gameplay->chat_textarea) main_gameplay->chat_textarea->Add(line);
}

void Multiplayer_Gameplay::OnApplicationQuit()
{
    if (myClient.IsConnected()) LogPlaces("the game ends");
}

// Writes the positions as this client sees them, which allows the logs of two players to be
// compared at the same moment. Trucks that are already gone are skipped.
void Multiplayer_Gameplay::LogPlaces(const std::string& moment) const
{
    if (main_gameplay && main_gameplay->vehicle)
        Log::Info("server play: as ", moment, ", own truck at ", PlaceText(main_gameplay->vehicle->Owner().transform().Position()));
    for (const Ref<Player>& player : players) {
        if (player)
            Log::Info("server play: as ", moment, ", truck of ", player->username, " at ", PlaceText(player->Owner().transform().Position()));
    }
}

void Multiplayer_Gameplay::Pop(const std::string& text, bool green)
{
    // Logged before the popup test, so the event is on record even in a scene without a popup.
    Log::Info("server play: ", text);
    if (!popup) return;
    const Color color = green ? Color::green : Color::red;
    popup->PopupText(text, color.r, color.g, color.b, color.a);
}

// --- who sent it

bool Multiplayer_Gameplay::IsOwn(uint32_t conn_id) const
{
    // The sign test comes first because a negative id would wrap in the cast: -1 becomes
    // 4294967295 and could match a peer's id.
    return network_id >= 0 && conn_id == static_cast<uint32_t>(network_id);
}

// Linear search by connection id. Entries whose component has been destroyed count as absent.
Player* Multiplayer_Gameplay::PlayerOf(uint32_t conn_id) const
{
    for (const Ref<Player>& player : players) {
        if (player && player->conn_id == conn_id) return player.Get();
    }
    return nullptr;
}

// The common gate of the handlers: none for this client's own records and for ids without an
// entry, such as a pose that arrives before its player's spawn record. Callers treat both as a
// record to ignore.
Player* Multiplayer_Gameplay::SenderOf(uint32_t conn_id) const { return IsOwn(conn_id) ? nullptr : PlayerOf(conn_id); }

// --- the handlers

void Multiplayer_Gameplay::OnDisconnected(const NetMessage&)
{
    Log::Info("Disconnected");
    // The remote trucks stay where they are.
    Pop("You have been disconnected", false);
}

void Multiplayer_Gameplay::OnError(const NetMessage& message)
{
    NetErrorMessage error;
    if (message.ReadMessage(error)) Log::Info("Error:", error.code);
}

// Loads the template named after the truck id and places a copy in the scene. The id goes into the
// path as it is, so callers first replace an id outside the known range with 0.
VehicleMultiplayer* Multiplayer_Gameplay::MakeTruck(uint32_t truck_id, Vector3 position, Quaternion rotation) const
{
    const std::string path = "Trucks_Multiplayer/truck" + std::to_string(truck_id);
    const SceneObject* original = Resources::Load<SceneObject>(path);
    if (!original) {
        Log::Error("server play: no template '", path, "'");
        return nullptr;
    }
    SceneObject* copy = Instantiate(*original, position, rotation);
    VehicleMultiplayer* truck = copy ? copy->GetComponent<VehicleMultiplayer>() : nullptr;
    if (!truck) {
        Log::Error("server play: '", path, "' is no remote truck");
        // The copy is already in the scene at this point; without this it would stay there with no
        // entry to remove it.
        if (copy) Destroy(copy);
    }
    return truck;
}

void Multiplayer_Gameplay::SpawnPlayer(const SpawnMessage& spawn)
{
    // A second spawn for a known id is ignored. It would otherwise add another truck with the same
    // id, and PlayerOf would find only the first.
    if (IsOwn(spawn.conn_id) || PlayerOf(spawn.conn_id)) return;
    // A spawn place that is no place would throw the kinematic body away: the truck waits at the
    // origin for its first pose instead.
    Vector3 position = spawn.position;
    if (!ReceivedPose::Placeable(position, {})) {
        Log::Warning("server play: player ", spawn.conn_id, " spawns at no place; placed at the origin");
        position = {};
    }
    // An unknown model is shown as truck 0, while Initiate below still receives the announced id.
    // With 10 trucks, id 12 shows truck 0 and id 9 shows truck 9.
    const uint32_t shown = spawn.truck_id < static_cast<uint32_t>(Level::total_trucks) ? spawn.truck_id : 0;
    VehicleMultiplayer* truck = MakeTruck(shown, position, Quaternion::Identity());
    if (!truck) return;
    // Stripped once here, since the name goes on to the label, the list row, the popup and the
    // prefix of chat lines, where markup from a peer would take effect.
    const std::string username = ui::Markup::Strip(spawn.username);
    // The entry lives on the truck's own object, so destroying that object removes the truck and
    // its Player together.
    Player& player = truck->Owner().AddComponent<Player>();
    player.Initiate(spawn.conn_id, spawn.truck_id, username, position);
    // Must be set before MakeNameLabel, which makes no label for a player without a truck.
    player.veh_mp = truck;
    player.xp = spawn.xp;
    player.money = spawn.money;
    player.fb_id = spawn.fb_id;
    truck->participant_id = static_cast<int>(spawn.conn_id);
    truck->username = username;
    players.emplace_back(&player);
    MakeNameLabel(player);
    AddRow(player);
    Pop(username + " connected!", true);
}

// Without a label template the player simply has no floating name; the rest of the entry works the
// same.
void Multiplayer_Gameplay::MakeNameLabel(Player& player)
{
    if (hud_template && player.veh_mp)
        player.name_label = MakeRemoteNameLabel(*hud_template, hud_parent.Get(), *player.veh_mp, player.username, NameFontSize);
}

// Creates the player's row and links the two. When the template is missing or unsuitable the
// player stays without a row, so users of ui_player have to check it.
void Multiplayer_Gameplay::AddRow(Player& player)
{
    const SceneObject* original = Resources::Load<SceneObject>(RowTemplate);
    if (!original) {
        Log::Error("server play: no row template '", RowTemplate, "'");
        return;
    }
    SceneObject* row = Instantiate(*original, {}, Quaternion::Identity());
    UIPlayer* ui = row ? row->GetComponent<UIPlayer>() : nullptr;
    if (!ui) {
        Log::Error("server play: '", RowTemplate, "' is no player row");
        if (row) Destroy(row);
        return;
    }
    if (uigrid) {
        // Parenting with false keeps the row's local values instead of its world place, and the
        // scale is then set to one so that the grid's own scale decides the size. The flag asks
        // the grid to lay its rows out again.
        row->transform().SetParent(&uigrid->Owner().transform(), false);
        row->transform().SetLocalScale(Vector3::one);
        uigrid->repositionNow = true;
    }
    uiplayers.emplace_back(ui);
    // Both directions are needed: OnStatsUpdate goes from row to player, OnPlayerDespawned from
    // player to row.
    ui->player = &player;
    player.ui_player = ui;
    ui->Setup(player.username, player.xp, player.money);
}

void Multiplayer_Gameplay::TruckHandler(const TruckMessage& pose)
{
    Player* player = SenderOf(pose.conn_id);
    VehicleMultiplayer* truck = player ? player->veh_mp.Get() : nullptr;
    if (!truck) return;
    // A bad pose is dropped whole, so the truck keeps the last good one it was given.
    if (!ReceivedPose::Placeable(pose.position, pose.rotation)) {
        Log::Warning("server play: a pose of player ", pose.conn_id, " that is no place; dropped");
        return;
    }
    truck->TakePose(pose.position, pose.rotation, pose.speed);
}

void Multiplayer_Gameplay::OnTruckStats(const TruckStatsMessage& stats)
{
    Player* player = SenderOf(stats.conn_id);
    VehicleMultiplayer* truck = player ? player->veh_mp.Get() : nullptr;
    if (!truck) return;
    truck->TakeStats(stats.horn, stats.blinkers, stats.headlights, stats.stoplights, stats.rearlights);
}

// Removes everything that belongs to a departed player. The order matters: the name is copied and
// the places are logged while the truck still exists, then row, label, icon and trailer go, and
// the truck's object with its Player goes last.
void Multiplayer_Gameplay::OnPlayerDespawned(uint32_t conn_id)
{
    if (IsOwn(conn_id)) return;
    Player* player = PlayerOf(conn_id);
    if (!player) return;
    const std::string username = player->username;
    LogPlaces(username + " leaves");
    if (UIPlayer* row = player->ui_player.Get()) {
        // Handles that are already dead are swept out in the same pass.
        std::erase_if(uiplayers, [row](const Ref<UIPlayer>& each) { return each.Get() == row || !each; });
        Destroy(&row->Owner());
        if (uigrid) uigrid->repositionNow = true;
    }
    // The label is made under the HUD parent, not on the truck, so it needs its own removal.
    if (player->name_label) Destroy(player->name_label);
    if (VehicleMultiplayer* truck = player->veh_mp.Get()) {
        if (truck->my_minimap_icon) Destroy(truck->my_minimap_icon);
        // The trailer is an object of its own and is removed through the truck's link, which must
        // be read before the truck is destroyed.
        if (truck->trailer) Destroy(&truck->trailer->Owner());
    }
    // The entry leaves the list before its object is destroyed, so that no later search can return
    // it.
    std::erase_if(players, [player](const Ref<Player>& each) { return each.Get() == player || !each; });
    Destroy(&player->Owner());
    Pop(username + " disconnected!", false);
}

void Multiplayer_Gameplay::OnTruckTuning(const TruckTuningMessage& tuning)
{
    Player* player = SenderOf(tuning.conn_id);
    VehicleMultiplayer* truck = player ? player->veh_mp.Get() : nullptr;
    if (!truck) return;
    // The arguments are matched by position, and the order here is not the one SendTruckTuning
    // fills them in: the nameplate comes before the wheels and the paint after them. Swapping two
    // ids would go unnoticed by the compiler.
    truck->SetTuning(tuning.antenna_id, tuning.beacon_id, tuning.bullbar_id, tuning.exhaust_id, tuning.grillleds_id,
                     tuning.toprollbar_id, tuning.framecover_id, tuning.nameplate_id, tuning.wheelsf_id,
                     tuning.wheelsr_id, tuning.paint_id, tuning.small_flag_id, tuning.big_flag_id,
                     tuning.flag_material_id);
}

void Multiplayer_Gameplay::OnTrailer(const TrailerMessage& change)
{
    Player* player = SenderOf(change.conn_id);
    VehicleMultiplayer* truck = player ? player->veh_mp.Get() : nullptr;
    if (!truck) return;
    if (change.spawn_destroy == SpawnTrailerChange) {
        // A truck holds one trailer at a time, so a repeated spawn is ignored, as is a negative
        // id, which stands for no trailer.
        if (truck->trailer || change.trailer_id < 0) return;
        // An id past the known trailers shows trailer 0, the same fallback as for trucks.
        truck->SpawnTrailer(change.trailer_id < Level::total_trailers ? change.trailer_id : 0);
    } else if (change.spawn_destroy == DestroyTrailerChange) {
        truck->DestroyTrailer();
    }
}

void Multiplayer_Gameplay::OnTrailerHandler(const TrailerHandlerMessage& pose)
{
    Player* player = SenderOf(pose.conn_id);
    VehicleMultiplayer* truck = player ? player->veh_mp.Get() : nullptr;
    // Poses can arrive before the trailer's spawn or after its removal; there is nothing to place
    // then.
    if (!truck || !truck->trailer) return;
    if (!ReceivedPose::Placeable(pose.position, pose.rotation)) {
        Log::Warning("server play: a trailer pose of player ", pose.conn_id, " that is no place; dropped");
        return;
    }
    // Only the synced target is written here. The rotation arrives as Euler angles and is stored
    // as a quaternion.
    truck->trailer->syncPosition = pose.position;
    truck->trailer->syncRotation = Quaternion::FromEuler(pose.rotation);
}

void Multiplayer_Gameplay::OnChat(const ChatMessage& chat)
{
    const Player* player = SenderOf(chat.conn_id);
    if (!player) return;
    // A peer's colour codes would restyle the chat list.
    const std::string text = ui::Markup::Strip(chat.chat_message);
    // A message made of nothing but markup is empty once stripped, and would show as a bare name.
    if (text.empty()) return;
    const std::string line = player->username + ": " + text;
    Log::Info("server play: chat ", line);
    AddChatLine(line);
}

// Applies the server's clock and weather to the running drive. The two are checked separately, so
// a bad time does not hold back a good weather, nor the reverse.
void Multiplayer_Gameplay::OnTimeWeather(const TimeWeatherMessage& world)
{
    if (!main_gameplay) return;
    if (world.hours >= 0 && world.hours <= 23 && world.mins >= 0 && world.mins <= 59) {
        Log::Info("server play: the server's time ", world.hours, ":", world.mins < 10 ? "0" : "", world.mins,
                  ", weather ", world.weather);
        // The sky counts in fractional hours: 14:30 becomes 14.5.
        if (main_gameplay->sky_script)
            main_gameplay->sky_script->hour = static_cast<float>(world.hours) + static_cast<float>(world.mins) / 60.0f;
    } else {
        Log::Warning("server play: the time ", world.hours, ":", world.mins, " is no time of day; the sky stays");
    }
    if (world.weather < 0 || world.weather >= WeatherKinds) {
        Log::Warning("server play: the weather ", world.weather, " is no weather; the sky stays");
        return;
    }
    // The drive's own value and the stored one in Level are both set before ChangeWeather runs, so
    // they agree by the time it does.
    main_gameplay->weather = world.weather;
    Level::SetWeather(world.weather);
    main_gameplay->ChangeWeather();
}

// Swaps a remote player's truck by building a complete new entry beside the old one and destroying
// the old one last. If the new truck cannot be made, the old one stays in place untouched.
void Multiplayer_Gameplay::OnChangeTruck(const ChangeTruckMessage& change)
{
    Player* old = SenderOf(change.conn_id);
    VehicleMultiplayer* oldTruck = old ? old->veh_mp.Get() : nullptr;
    if (!oldTruck) return;
    const bool known = change.new_truck_id >= 0 && change.new_truck_id < Level::total_trucks;
    if (!known) Log::Warning("server play: player ", change.conn_id, " changed to truck ", change.new_truck_id, ", which does not exist; showing truck 0");
    // A reference into the old truck's object, valid because that object is not destroyed until
    // the end.
    const Transform& body = oldTruck->Owner().transform();
    VehicleMultiplayer* truck = MakeTruck(known ? static_cast<uint32_t>(change.new_truck_id) : 0, body.Position(), body.Rotation());
    if (!truck) return;
    Player& player = truck->Owner().AddComponent<Player>();
    player.Initiate(old->conn_id, static_cast<uint32_t>(change.new_truck_id), old->username, old->position);
    player.xp = old->xp;
    player.money = old->money;
    player.fb_id = old->fb_id;
    player.veh_mp = truck;
    player.ui_player = old->ui_player;
    // The list row is kept and passed on. Its back link has to follow, or OnStatsUpdate would no
    // longer find the player through it.
    if (UIPlayer* row = player.ui_player.Get()) row->player = &player;
    truck->participant_id = oldTruck->participant_id;
    truck->username = oldTruck->username;
    // Icon and label were made for the old truck; the label is built anew below for the new one.
    if (oldTruck->my_minimap_icon) Destroy(oldTruck->my_minimap_icon);
    if (old->name_label) Destroy(old->name_label);
    MakeNameLabel(player);
    // The trailer goes over to the new truck's hitch.
    if (TrailerMultiplayer* trailer = oldTruck->trailer.Get()) {
        truck->trailer = trailer;
        trailer->veh_mp = truck;
        // Once the link is cleared, the trailer belongs to the new truck alone and the old one
        // cannot reach it while it is being destroyed.
        oldTruck->trailer.Reset();
    }
    // Replaced in place, not erased and appended, so the list keeps its order of arrival.
    std::replace_if(players.begin(), players.end(), [old](const Ref<Player>& each) { return each.Get() == old; },
                    Ref<Player>(&player));
    Destroy(&oldTruck->Owner());
}

// Finds the player through the list rows, so a player without a row gets no update. The new
// figures go straight into the row's labels, and a label that is missing is skipped.
void Multiplayer_Gameplay::OnStatsUpdate(const StatsUpdateMessage& stats)
{
    if (IsOwn(stats.conn_id)) return;
    for (const Ref<UIPlayer>& row : uiplayers) {
        if (!row || !row->player || row->player->conn_id != stats.conn_id) continue;
        if (row->val_xp) row->val_xp->text = std::to_string(stats.xp);
        if (row->val_money) row->val_money->text = std::to_string(stats.money);
        row->player->fb_id = stats.fb_id;
    }
}
