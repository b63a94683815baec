#pragma once

#include "platform/engine/Ref.h"
#include "platform/rooms/RoomBehaviour.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class MainGameplay;
class SceneObject;
class VehicleMultiplayer;
struct ChatGPGS;
namespace ui {
class TextInput;
class TextList;
}

// Room play inside a drive: once the drive runs in an online mode it announces the player's
// truck to the room, keeps one remote truck per other member, sends the pose four times a second
// and passes lamps, horn, tuning, the room's next job and the chat on. In single player no room
// exists and it does nothing.
class Gameplay_GPGS : public RoomBehaviour {
public:
    // The room's event codes; each names the record that travels under it (RoomEventRecord).
    static constexpr uint8_t msg_init = 50;
    static constexpr uint8_t msg_spawn = 51;
    static constexpr uint8_t msg_vehicle = 52;
    static constexpr uint8_t msg_stats = 53;
    static constexpr uint8_t msg_trailer = 54;
    static constexpr uint8_t msg_tuning = 55;
    static constexpr uint8_t msg_nextjob = 56;
    static constexpr uint8_t msg_changetrailer = 57;
    static constexpr uint8_t msg_requestspawn = 58;
    static constexpr uint8_t msg_chat = 100;

    // Poses go out when more than this has passed on the frame clock since the last send.
    static constexpr float PoseInterval = 0.25f;
    // The colours of the console's lines.
    static constexpr int ConsoleRed = 1;
    static constexpr int ConsoleGreen = 2;

    // Set in the scene.
    Ref<MainGameplay> main;
    Ref<ui::TextList> mp_info_list; // the multiplayer console: leave lines and received chat
    Ref<SceneObject> hud_parent;    // where the floating name labels are made
    Ref<SceneObject> hud_template;  // the name label, a ui::FloatingLabel in a child
    Ref<SceneObject> mp_icon_minimap;
    Ref<ui::TextList> textList;     // the chat history
    Ref<ui::TextInput> mInput;      // the chat line being typed

    float last_time_sent = 0;
    std::vector<Ref<VehicleMultiplayer>> players; // one remote truck per other member, in order of arrival
    std::vector<Ref<SceneObject>> uiplayers;
    // The room's next job that another member drew; -1 and -1 when none.
    int nextjob_cargo = -1;
    int nextjob_city = -1;

    // The drive start-up, in either online mode, once the truck and the room job exist.
    void SetupPlayers(SceneObject* mpPlayers);
    // The job-done panel closed in online play: the room's next job, drawn or taken.
    void NextJob();
    // A lamp or horn change of the player's truck; -50 marks each field that did not change.
    void SendVehicleStats(int horn, int blinkers, int headlights, int stoplights, int rearlights);
    // Tells the room how this player's truck is dressed; the flags are read from the store.
    void SendVehicleTuning(int antenna, int beacon, int bullbar, int exhaust, int grillleds, int toprollbar,
                           int framecover, int wheelsF, int wheelsR, int paint, const std::string& nameplate);
    void SendChatMsg();
    void Disconnect();
    void AddConsoleMessage(const std::string& msg, int color);

    void OnLateFrame() override;
    void OnApplicationQuit() override;
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnPlayerEnteredRoom(const RoomMember& member) override;
    void OnPlayerLeftRoom(const RoomMember& member) override;
    void OnRoomEvent(uint8_t code, std::span<const uint8_t> payload, int senderId) override;

    // The remote truck of a member, or none.
    VehicleMultiplayer* PlayerOf(int participantId) const;

private:
    void SendSpawn();
    void SendPose();
    void onSpawnPlayer(std::span<const uint8_t> payload, int sender);
    void onVehicleReceived(std::span<const uint8_t> payload, int sender);
    void onVehStatsReceived(std::span<const uint8_t> payload, int sender);
    void onTrailerReceived(std::span<const uint8_t> payload, int sender);
    void onVehTuningReceived(std::span<const uint8_t> payload, int sender);
    void onNextJobReceived(std::span<const uint8_t> payload);
    void onChangeTrailerReceived(std::span<const uint8_t> payload, int sender);
    void onChatReceived(const ChatGPGS& chat, int sender);
    // Where every truck of the drive stands: one line for the player's own, one per remote truck,
    // so that the games of one room can be compared from their logs.
    void LogPlaces(const std::string& moment) const;
    void MakeNameLabel(VehicleMultiplayer& truck);
    // The root of a name label made under hud_parent.
    SceneObject* LabelRoot(VehicleMultiplayer& truck) const;
    // A destination for a random next job on the current map; -1 when there is none.
    int DrawDestination() const;

    bool setUp_ = false; // the drive announced its truck; events before that are not for it
};
