/*
 * Drives the menu's server list and the join to a game server. It uses two clients: one asks the
 * master server for servers, each answer becoming a row, and the other connects to the chosen game
 * server. A join picks its target from the typed address or the selected row, then waits for the
 * connection and for the network id; the id is what starts the drive. The object is kept across
 * the scene load so that the drive can take its connected game client over.
 */
#include "multiplayer/Multiplayer_Main.h"

#include "career/Level.h"
#include "menus/MainMenu.h"
#include "multiplayer/MasterServerAddress.h"
#include "multiplayer/ServerInfo.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/UIServer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetErrorMessage.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetMessage.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

REGISTER_COMPONENT(Multiplayer_Main, FIELD(main_menu), FIELD(last_server_added), FIELD(last_server_pos),
                   FIELD(servers_grid_parent), FIELD(selected_server), FIELD(network_id), FIELD(msg_connection_status),
                   FIELD(mInput), FIELD(manual_ip))

namespace {

constexpr const char* ConnectingText = "Connecting to server...";
constexpr const char* TimeoutText = "Timeout connection to server!";
constexpr const char* ConnectedText = "Connected successfully! Loading Game!";
// The upper end of the range that Multiplayer_Gameplay checks as WeatherKinds; keep both in step.
constexpr int HighestWeather = 5;

// A whole decimal number and nothing else.
std::optional<int> DecimalNumber(std::string_view text)
{
    int number = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end test refuses trailing characters: "7080" gives 7080, while "70a", an empty text and
    // a number too large for int give none.
    if (text.empty() || status != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
}

} // namespace

void Multiplayer_Main::OnCreate()
{
    const Scene* scene = Owner().GetScene();
    if (scene && scene->Name() == "MainMenu") {
        // Coming back to the menu creates a second object beside the kept one, so the older copy
        // goes first. Only a root object is kept across loads; the created flag marks this one for
        // the next menu's clean-up.
        DestroyOlderCopies();
        if (!Owner().transform().Parent()) Scenes::KeepAcrossLoads(Owner());
        created = true;
    }
    isConnected = false;
    connecting = false;
}

void Multiplayer_Main::DestroyOlderCopies()
{
    for (Multiplayer_Main* other : SceneObject::FindAll<Multiplayer_Main>()) {
        // Copies that were not set up in the main menu lack the flag and are left alone.
        if (other == this || !other->created) continue;
        Log::Info("server list: the server list kept from an earlier menu goes");
        other->myClient.Shutdown();
        if (other->masterServer_client) other->masterServer_client->Shutdown();
        Destroy(&other->Owner());
    }
}

void Multiplayer_Main::OnEnable()
{
    // A weak handle: the loader outlives this component.
    sceneLoaded_ = Engine::Current().Module<SceneLoader>().SceneLoaded().Subscribe(
        [self = Ref<Multiplayer_Main>(this)](const std::string&) {
            // A finished scene load ends the timing of an attempt, so that no time-out line
            // appears in the new scene.
            if (self) self->connecting = false;
        });
}

void Multiplayer_Main::OnDisable()
{
    Engine::Current().Module<SceneLoader>().SceneLoaded().Unsubscribe(sceneLoaded_);
    sceneLoaded_ = {};
}

void Multiplayer_Main::OnStart()
{
    connecting = false;
    // A fresh client comes before the registrations, since handlers belong to the client they were
    // added to.
    myClient = NetClient();
    myClient.RegisterHandler(NetFrame::Connected, [this](const NetMessage& m) { OnConnected(m); }, this);
    myClient.RegisterHandler(msg_spawn, [this](const NetMessage& m) { GameplayHandler(m); }, this);
    myClient.RegisterHandler(msg_truck, [this](const NetMessage& m) { GameplayHandler(m); }, this);
    myClient.RegisterHandler(msg_network_id, [this](const NetMessage& m) { OnNetworkId(m); }, this);
    myClient.RegisterHandler(msg_timeweather, [this](const NetMessage& m) { OnTimeWeather(m); }, this);
    myClient.RegisterHandler(NetFrame::Error, [this](const NetMessage& m) { OnError(m); }, this);
    if (mInput) mInput->onSubmit.Add([self = Ref<Multiplayer_Main>(this)] { if (self) self->SetManualIp(); }, this);
}

void Multiplayer_Main::OnDestroy()
{
    // Server play takes the game client over before it destroys this object; what is left here goes.
    myClient.Shutdown();
    if (masterServer_client) masterServer_client->Shutdown();
}

void Multiplayer_Main::OnLateFrame()
{
    // Nothing is timed unless a join is under way; the limit itself still counts as in time.
    if (!connecting || Clock::Time() - last_update_connect <= ConnectTimeoutSeconds) return;
    ShowStatus(TimeoutText);
    // The attempt itself goes on: a late connection still shows its line and starts the drive.
    if (!isConnected) connecting = false;
}

// ---- The list ----

void Multiplayer_Main::RefreshList()
{
    ClearRows();
    // A join must never take a row of the list that is gone.
    selected_server = -1;
    if (!masterServer_client) {
        // OnConnectedMasterServer sends the request once the connection stands.
        ConnectToMasterServer(); // the request follows the connection
        return;
    }
    if (!masterServer_client->IsConnected()) ConnectToMasterServer();
    // Asks at once only over a standing connection. After a reconnect that is still in progress,
    // the request is left to OnConnectedMasterServer.
    if (masterServer_client && masterServer_client->IsConnected()) masterServer_client->Send(msg_servers_list, IntegerMessage(1));
}

// Removes the rows and moves the next row's place back to the top, so that a new list does not
// continue below the old one.
void Multiplayer_Main::ClearRows()
{
    for (const Ref<UIServer>& row : uiServers) {
        if (row) Destroy(&row->Owner());
    }
    uiServers.clear();
    last_server_pos = FirstRowPosition;
}

void Multiplayer_Main::ConnectToMasterServer()
{
    const std::optional<RoomAddress> address = Engine::Current().Module<MasterServerAddress>().Get();
    // Without an address an existing client is left as it is, and none is created if there was
    // none.
    if (!address) return;
    if (masterServer_client) masterServer_client->Shutdown();
    // Each attempt gets a new client, with its handlers registered before Connect so that the
    // connection event cannot be missed.
    masterServer_client.emplace();
    masterServer_client->RegisterHandler(NetFrame::Connected, [this](const NetMessage& m) { OnConnectedMasterServer(m); }, this);
    masterServer_client->RegisterHandler(msg_servers_list, [this](const NetMessage& m) { OnServerList(m); }, this);
    masterServer_client->Connect(address->host, address->port);
}

void Multiplayer_Main::OnConnectedMasterServer(const NetMessage&)
{
    Log::Info("Connected to master server...");
    if (masterServer_client) masterServer_client->Send(msg_servers_list, IntegerMessage(1));
}

// Each message describes one server and adds one row, so a list arrives as a series of messages.
void Multiplayer_Main::OnServerList(const NetMessage& message)
{
    ServerInfo info;
    if (!message.ReadMessage(info)) return;
    // Target cuts this many characters off the address when joining, so a shorter one could not be
    // joined.
    if (info.ip.size() < MappedPrefixLength) {
        Log::Warning("server list: the server '", info.name, "' comes with the address '", info.ip,
                     "', too short for a mapped address; not listed");
        return;
    }
    AddServer(info.name, std::to_string(info.curr_players) + "/" + std::to_string(info.max_players), info.ip, info.port);
}

void Multiplayer_Main::AddServer(const std::string& name, const std::string& players, const std::string& ip, int port)
{
    const SceneObject* original = Resources::Load<SceneObject>(RowTemplate);
    if (!original) {
        Log::Error("server list: no row template '", RowTemplate, "'");
        return;
    }
    Transform* parent = servers_grid_parent ? &servers_grid_parent->transform() : nullptr;
    SceneObject* copy = Instantiate(*original, {}, Quaternion::Identity(), parent);
    if (!copy) return;
    copy->transform().SetLocalScale({1, 1, 1});
    copy->transform().SetLocalPosition({0, last_server_pos, 0});
    // Rows are stacked downward by hand; the next one goes one spacing lower.
    last_server_pos -= RowSpacing;
    UIServer* row = copy->GetComponent<UIServer>();
    if (!row) {
        Log::Error("server list: the row template '", RowTemplate, "' has no UIServer");
        Destroy(copy);
        return;
    }
    uiServers.emplace_back(row);
    row->multiplayer_main = this;
    // The row's id is its index in uiServers: the third row gets 2. SelectServer stores that id
    // and Target looks it up, which holds because rows are only ever removed all at once.
    row->Setup(name, players, ip, static_cast<int>(uiServers.size()) - 1, port);
}

void Multiplayer_Main::SelectServer(int id)
{
    selected_server = id;
    for (const Ref<UIServer>& row : uiServers) {
        // The chosen row is unmarked too, so a row that marks itself has to do so after this call.
        if (row) row->Unselect();
    }
}

// ---- Joining ----

void Multiplayer_Main::SetManualIp()
{
    // Submitting an empty field keeps the address typed earlier.
    if (!mInput || mInput->value.empty()) return;
    manual_ip = mInput->value;
    mInput->RemoveFocus();
}

// Chooses where to connect. A typed address wins over the selected row; none means that there is
// nothing to join. A target without a port is a different case: the address was given but its port
// did not parse.
std::optional<Multiplayer_Main::JoinTarget> Multiplayer_Main::Target() const
{
    if (!manual_ip.empty()) {
        const size_t colon = manual_ip.find(':');
        // "myhost" joins on the default game port, "myhost:7080" on 7080, and "myhost:abc" yields
        // a host without a port, which JoinServer reports.
        if (colon == std::string::npos) return JoinTarget{manual_ip, DefaultGamePort};
        return JoinTarget{manual_ip.substr(0, colon), DecimalNumber(std::string_view(manual_ip).substr(colon + 1))};
    }
    // The start value after a refresh is -1, meaning that no row is selected.
    if (selected_server < 0 || selected_server >= static_cast<int>(uiServers.size())) return std::nullopt;
    const UIServer* row = uiServers[static_cast<size_t>(selected_server)].Get();
    // Listed rows always carry the prefix: shorter addresses are never listed.
    if (!row || row->ip.size() < MappedPrefixLength) return std::nullopt;
    return JoinTarget{row->ip.substr(MappedPrefixLength), row->port};
}

void Multiplayer_Main::JoinServer()
{
    const std::optional<JoinTarget> target = Target();
    if (!target) return;
    ShowStatus(ConnectingText);
    if (!target->port) {
        Log::Warning("server list: the port of '", manual_ip, "' is not a number; not connecting");
        return;
    }
    myClient.Connect(target->host, *target->port);
    // OnLateFrame measures the time-out from here.
    last_update_connect = Clock::Time();
    connecting = true;
}

void Multiplayer_Main::ShowStatus(const char* text)
{
    if (!msg_connection_status) return;
    // The label's object may be inactive until the first status, so it is switched on with the
    // text.
    msg_connection_status->Owner().SetActive(true);
    msg_connection_status->text = text;
}

// ---- The game client's messages ----

void Multiplayer_Main::OnConnected(const NetMessage&)
{
    Log::Info("Connected to server");
    ShowStatus(ConnectedText);
    // The connection alone does not start the drive; that waits for OnNetworkId.
    isConnected = true;
    // Timing is over: the time-out line must not cover the success line while the drive loads.
    connecting = false;
}

// Takes spawn and truck records that arrive while the menu is still up and does nothing with them.
// Multiplayer_Gameplay registers its own handlers for these types once it holds the client.
void Multiplayer_Main::GameplayHandler(const NetMessage&) {}

void Multiplayer_Main::OnNetworkId(const NetMessage& message)
{
    IntegerMessage id;
    if (!message.ReadMessage(id)) return;
    if (!main_menu) {
        // Late, with the menu gone: it would switch a drive already running to online play.
        Log::Warning("server: network id ", id.value, " came after the menu had gone; ignored");
        return;
    }
    // Kept on this object until Multiplayer_Gameplay copies it during its set-up.
    network_id = static_cast<int>(id.value);
    Level::loadGame = 1;
    // The mode must be set before Continue starts the drive, because
    // Multiplayer_Gameplay::OnCreate reads it to decide whether to take the client over.
    Level::multiplayer = 1;
    // No room job on a server: the drive's start-up would build one from whatever was left.
    Level::cargo_id = -1;
    main_menu->Continue();
}

// Stores the server's time and weather in Level ahead of the drive, as there is no running drive
// to apply them to. Either value can be refused without the other.
void Multiplayer_Main::OnTimeWeather(const NetMessage& message)
{
    TimeWeatherMessage record;
    if (!message.ReadMessage(record)) return;
    if (record.hours >= 0 && record.hours <= 23 && record.mins >= 0 && record.mins <= 59) {
        // Stored as fractional hours: 18:45 becomes 18.75.
        Level::SetGameTime(static_cast<float>(record.hours) + static_cast<float>(record.mins) / 60.0f);
    } else {
        Log::Warning("server: the time ", record.hours, ":", record.mins, " is no time of day; not stored");
    }
    if (record.weather >= 0 && record.weather <= HighestWeather) {
        Level::SetWeather(record.weather);
    } else {
        Log::Warning("server: the weather ", record.weather, " is no weather; not stored");
    }
}

// Only logs the code. The join's state is left alone, so an attempt that fails this way ends with
// the time-out.
void Multiplayer_Main::OnError(const NetMessage& message)
{
    NetErrorMessage error;
    if (!message.ReadMessage(error)) return;
    Log::Warning("Error:", error.code);
}
