#pragma once

#include "multiplayer/ServerMessageTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MainMenu;
class NetMessage;
class SceneObject;
class UIServer;
namespace ui {
class Label;
class TextInput;
}

// The main menu's side of server play: asks the master server for the game servers, shows one
// row per server, lets the player pick a row or type an address, connects the game client and
// starts the drive once the game server has given this client its network id. Its object lives
// on into the drive, where server play takes over the game client and the network id.
class Multiplayer_Main : public Component {
public:
    static constexpr uint16_t msg_spawn = ServerMessageTypes::msg_spawn;
    static constexpr uint16_t msg_truck = ServerMessageTypes::msg_truck;
    static constexpr uint16_t msg_timeweather = ServerMessageTypes::msg_timeweather;
    static constexpr uint16_t msg_network_id = ServerMessageTypes::msg_network_id;
    static constexpr uint16_t msg_servers_list = ServerMessageTypes::msg_servers_list;

    static constexpr float FirstRowPosition = 170;
    static constexpr float RowSpacing = 70;
    static constexpr int DefaultGamePort = 7070;
    static constexpr float ConnectTimeoutSeconds = 10;
    // The IPv4-mapped IPv6 prefix ("::ffff:") that the master puts before every dotted address.
    static constexpr size_t MappedPrefixLength = 7;
    static constexpr const char* RowTemplate = "server";

    bool created = false;
    Ref<MainMenu> main_menu;
    std::vector<Ref<UIServer>> uiServers;
    int last_server_added = 0; // kept for the scene's sake; nothing reads it
    float last_server_pos = FirstRowPosition;
    Ref<SceneObject> servers_grid_parent;
    int selected_server = -1;
    int network_id = 0;
    float last_update_connect = 0;
    bool connecting = false;
    NetClient myClient;
    bool isConnected = false;
    Ref<ui::Label> msg_connection_status;
    Ref<ui::TextInput> mInput;
    std::string manual_ip;
    std::optional<NetClient> masterServer_client;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;

    // Where a join goes: the typed address, else the chosen row; none when neither is there. The
    // port is missing when the typed one is not a decimal number.
    struct JoinTarget {
        std::string host;
        std::optional<int> port;
    };
    std::optional<JoinTarget> Target() const;

    void RefreshList();
    void ConnectToMasterServer();
    void SelectServer(int id);
    void SetManualIp();
    void JoinServer();

    // Handlers of the game client.
    void OnConnected(const NetMessage& message);
    void GameplayHandler(const NetMessage& message);
    void OnNetworkId(const NetMessage& message);
    void OnTimeWeather(const NetMessage& message);
    void OnError(const NetMessage& message);
    // Handlers of the master client.
    void OnConnectedMasterServer(const NetMessage& message);
    void OnServerList(const NetMessage& message);

private:
    void AddServer(const std::string& name, const std::string& players, const std::string& ip, int port);
    void ClearRows();
    void ShowStatus(const char* text);
    // Leaves this object the only one of its kind: an older one kept from an earlier menu goes
    // with its clients.
    void DestroyOlderCopies();

    SubscriptionToken sceneLoaded_;
};
