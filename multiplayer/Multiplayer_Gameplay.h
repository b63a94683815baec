#pragma once

#include "multiplayer/ServerMessageTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/net/NetClient.h"

#include <cstdint>
#include <string>
#include <vector>

class ChangeTruckMessage;
class ChatMessage;
class MainGameplay;
class NetMessage;
class Player;
class Popup;
class SceneObject;
class SpawnMessage;
class StatsUpdateMessage;
class TimeWeatherMessage;
class TrailerHandlerMessage;
class TrailerMessage;
class TruckMessage;
class TruckStatsMessage;
class TruckTuningMessage;
class UIPlayer;
class VehicleMultiplayer;
namespace ui {
class Grid;
}

// Server play inside a drive: after a join on a game server it takes the menu's game client over,
// announces the player, sends the truck's pose every frame and its tuning once, keeps one remote
// truck with a player-list row per other player, shows their chat and takes the server's time and
// weather. In single player and room play it stays idle.
class Multiplayer_Gameplay : public Component {
public:
    using Types = ServerMessageTypes;
    static constexpr int NameFontSize = 12;
    // The first tuning goes out on the first frame more than this after the set-up.
    static constexpr float FirstTuningDelay = 1;
    static constexpr const char* RowTemplate = "player";

    // Set in the scene.
    Ref<MainGameplay> main_gameplay;
    Ref<SceneObject> hud_parent;    // where the floating name labels are made
    Ref<SceneObject> hud_template;  // the name label, a ui::FloatingLabel in a child
    Ref<ui::Grid> uigrid;           // the player list's rows
    Ref<SceneObject> players_grid_parent; // not used
    Ref<Popup> popup;

    int32_t network_id = 0;
    NetClient myClient;
    std::vector<Ref<Player>> players;   // one per other player, in order of arrival
    std::vector<Ref<UIPlayer>> uiplayers;
    bool send_first_tuning = false;
    float last_update_tuningtruck = 0;

    void OnCreate() override;
    void OnLateFrame() override;
    void OnApplicationQuit() override;

    // Server play runs: the set-up took a connected client over and it is still connected.
    bool Connected() const;

    // The chat panel's send in server play.
    void SendChatMessage();
    void SendTruckTuning();
    // Senders nothing in the game calls yet; -50 marks a stats field that did not change.
    void SendTruckStats(int horn, int blinkers, int headlights, int stoplights, int rearlights);
    void SendTrailer(int spawn_destroy, int trailer_id);
    void SendChangeTruck();
    void SendStatsUpdate();
    void Disconnect();

    // The entry of another player, or none.
    Player* PlayerOf(uint32_t conn_id) const;

    // Handlers of the game client.
    void OnDisconnected(const NetMessage& message);
    void OnError(const NetMessage& message);
    void SpawnPlayer(const SpawnMessage& spawn);
    void TruckHandler(const TruckMessage& pose);
    void OnTruckStats(const TruckStatsMessage& stats);
    void OnPlayerDespawned(uint32_t conn_id);
    void OnTruckTuning(const TruckTuningMessage& tuning);
    void OnTrailer(const TrailerMessage& trailer);
    void OnTrailerHandler(const TrailerHandlerMessage& pose);
    void OnChat(const ChatMessage& chat);
    void OnTimeWeather(const TimeWeatherMessage& world);
    void OnChangeTruck(const ChangeTruckMessage& change);
    void OnStatsUpdate(const StatsUpdateMessage& stats);

private:
    // Whether a sender may send now; every sender asks.
    bool MaySend() const;
    void RegisterHandlers();
    template <class Record> void Handle(uint16_t type, void (Multiplayer_Gameplay::*handler)(const Record&));
    // The sender's entry unless the record is this client's own.
    Player* SenderOf(uint32_t conn_id) const;
    bool IsOwn(uint32_t conn_id) const;
    void SendSpawn();
    void SendPose();
    // A remote truck of the model at the place, or none (logged) when it cannot be made.
    VehicleMultiplayer* MakeTruck(uint32_t truck_id, Vector3 position, Quaternion rotation) const;
    void MakeNameLabel(Player& player);
    void AddRow(Player& player);
    void AddChatLine(const std::string& line);
    void Pop(const std::string& text, bool green);
    // Where this player's truck and every remote truck stand at a moment, one log line each.
    void LogPlaces(const std::string& moment) const;
};
