#pragma once

#include "platform/net/NetServer.h"
#include "tools/gameserver/WorldClock.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class MasterRegistration;

// The game server of server play: relays the players of one world to one another and keeps the
// world's time and weather. Every player gets a network id of its own (from 1, never given
// twice while the server runs); every record relayed carries the sender's id in its leading
// `conn_id`, whatever the sender wrote there. Each player's spawn and last tuning are kept for
// players who come later. Nothing a client sends is trusted: a record that cannot be read as its
// type is dropped with a log line naming the connection and the type, and whatever one
// connection does ends that connection at most.
class GameServer {
public:
    struct Options {
        std::string name = "Truck server";
        int maxPlayers = 32;
        int startHour = 12;
        double clockRate = 60;       // world seconds per real second; 0 stands the clock still
        double weatherInterval = 600; // real seconds between weather changes; 0 keeps the weather
        std::string masterHost;      // none: the server registers nowhere
        uint16_t masterPort = 0;
    };

    // Weather ids 0 to 5.
    static constexpr int WeatherKinds = 6;

    GameServer(asio::io_context& io, Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Listens, starts the world's clock and weather, and registers with the master when one is set.
    std::error_code Listen(std::string_view address, uint16_t port);
    uint16_t Port() const { return net_.Port(); }
    void Stop();

private:
    using PeerId = NetServer::PeerId;
    using Bytes = std::vector<uint8_t>;

    struct Player {
        uint32_t networkId = 0;
        std::optional<Bytes> spawn;  // its 48 as relayed
        std::optional<Bytes> tuning; // its last 53 as relayed
        size_t dropped = 0;          // records dropped, of which the first few are logged
    };

    void OnConnected(PeerId peer);
    void OnFrame(PeerId peer, const FrameView& frame);
    void OnClosed(PeerId peer, NetServer::CloseReason reason);

    void OnSpawn(PeerId peer, Player& player, std::span<const uint8_t> payload);
    void OnTuning(PeerId peer, Player& player, std::span<const uint8_t> payload);
    // Reads the payload as the record and writes it again into relay_ with the sender's id;
    // false, logged, when it cannot be read.
    template <class Record> bool Stamp(PeerId peer, Player& player, uint16_t type, std::span<const uint8_t> payload);
    template <class Record> void Relay(PeerId peer, Player& player, uint16_t type, std::span<const uint8_t> payload);
    void SendToOthers(PeerId peer, uint16_t type, std::span<const uint8_t> payload);
    void Drop(PeerId peer, Player& player, uint16_t type, std::string_view why);

    double SecondsRunning() const;
    void SendTimeWeather(PeerId peer);
    void SendTimeWeatherToAll();
    void ScheduleClock();
    void ScheduleWeather();
    void ReportPlayerCount();

    Options options_;
    NetServer net_;
    WorldClock clock_;
    std::chrono::steady_clock::time_point started_;
    WorldClock::TimeOfDay announced_;
    int weather_ = 0;
    std::mt19937 random_;
    asio::io_context& io_;
    asio::steady_timer clockTimer_;
    asio::steady_timer weatherTimer_;
    std::unique_ptr<MasterRegistration> master_;
    std::map<PeerId, Player> players_; // by connection, so in order of arrival
    uint32_t nextNetworkId_ = 1;
    Bytes relay_; // one relayed record's payload, built once for every receiver
    // Timer callbacks hold it weakly: one that was already due when the server went does nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
