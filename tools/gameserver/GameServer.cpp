/*
 * Runs one shared world on top of NetServer's three callbacks. A connection becomes an entry in
 * players_; its records are read, stamped with its network id and sent on to the other entries,
 * and its end is announced to those who stay. Frames and closes from a peer without an entry are
 * ignored. Beside this, two timers that re-arm themselves push the time and the weather, and the
 * master is told of each change in the player count. Nothing here locks, so the callbacks and
 * timers must not run at the same time, and relay_ holds good only until the next record is
 * stamped.
 */
#include "tools/gameserver/GameServer.h"

#include "multiplayer/ChangeTruckMessage.h"
#include "multiplayer/ChatMessage.h"
#include "multiplayer/ServerMessageTypes.h"
#include "multiplayer/SpawnMessage.h"
#include "multiplayer/StatsUpdateMessage.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/TrailerHandlerMessage.h"
#include "multiplayer/TrailerMessage.h"
#include "multiplayer/TruckMessage.h"
#include "multiplayer/TruckStatsMessage.h"
#include "multiplayer/TruckTuningMessage.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetWriter.h"
#include "tools/gameserver/MasterRegistration.h"
#include "tools/masterserver/ServerRegistration.h"
#include "tools/servercommon/ServerLog.h"

#include <algorithm>

namespace {

using Types = ServerMessageTypes;

// A connection that sends nothing but rubbish must not fill the log.
constexpr size_t LoggedDropsPerConnection = 20;
// However fast the clock runs, the world's time goes out at most this often.
constexpr double ShortestClockStep = 0.1;

std::string Malformed(std::span<const uint8_t> payload) { return "malformed (" + std::to_string(payload.size()) + " bytes)"; }

} // namespace

// The initialisers read options_, since the parameter has been moved from by then. They also lean
// on the order of declaration in the class: options_ before clock_, and clock_ before announced_.
GameServer::GameServer(asio::io_context& io, Options options)
    : options_(std::move(options)),
      net_(io,
           {
               [this](PeerId peer) { OnConnected(peer); },
               [this](PeerId peer, const FrameView& frame) { OnFrame(peer, frame); },
               [this](PeerId peer, NetServer::CloseReason reason) { OnClosed(peer, reason); },
           }),
      clock_(options_.startHour, options_.clockRate), started_(std::chrono::steady_clock::now()),
      announced_(clock_.At(0)), random_(std::random_device{}()), io_(io), clockTimer_(io), weatherTimer_(io)
{
}

GameServer::~GameServer() { Stop(); }

std::error_code GameServer::Listen(std::string_view address, uint16_t port)
{
    // A failed listen returns before any timer or master registration is started.
    if (const std::error_code failed = net_.Listen(address, port)) return failed;
    // The world's time counts from here and not from construction, so it is startHour when the
    // server begins to listen.
    started_ = std::chrono::steady_clock::now();
    announced_ = clock_.At(0);
    ScheduleClock();
    ScheduleWeather();
    if (!options_.masterHost.empty() && !master_) {
        // The port is known now, even when the system picked it.
        ServerRegistration registration;
        registration.name = options_.name;
        registration.port = Port();
        registration.max_players = options_.maxPlayers;
        registration.curr_players = static_cast<int>(players_.size());
        master_ = std::make_unique<MasterRegistration>(io_, options_.masterHost, options_.masterPort, registration);
        master_->Start();
    }
    return {};
}

void GameServer::Stop()
{
    // A cancelled wait still completes, with an error, and its callback returns on that without
    // arming the timer again.
    clockTimer_.cancel();
    weatherTimer_.cancel();
    if (master_) master_->Stop();
    net_.Stop();
    players_.clear();
}

void GameServer::OnConnected(PeerId peer)
{
    const std::string address = net_.PeerAddress(peer);
    // A negative maximum is raised to 0 first; cast to size_t as it is, it would become a huge
    // limit. With a maximum of 32, the 33rd connection finds 32 entries and is refused.
    if (players_.size() >= static_cast<size_t>(std::max(options_.maxPlayers, 0))) {
        ServerLog("connection ", peer, " from ", address, " refused: the server is full (", options_.maxPlayers, " players)");
        // No entry is made for a refused peer, so OnFrame and OnClosed pass over it and the other
        // players never hear of it.
        net_.Close(peer);
        return;
    }
    Player& player = players_[peer];
    player.networkId = nextNetworkId_++;
    ServerLog("connection ", peer, " opened from ", address, ": player ", player.networkId);
    // The id goes out ahead of the time and weather, so it is the first thing this handler sends a
    // new player.
    net_.Send(peer, Types::msg_network_id, IntegerMessage(player.networkId));
    SendTimeWeather(peer);
    ReportPlayerCount();
}

void GameServer::OnClosed(PeerId peer, NetServer::CloseReason reason)
{
    const auto found = players_.find(peer);
    if (found == players_.end()) return;
    const Player& player = found->second;
    ServerLog("connection ", peer, " (player ", player.networkId, ") closed: ", Describe(reason));
    if (player.dropped > LoggedDropsPerConnection)
        ServerLog("connection ", peer, ": ", player.dropped, " records dropped in all");
    // The id is copied out before the erase, which ends the life of `player`. The erase in turn
    // comes before the loop and the report, so the peer that left is sent nothing and is no longer
    // counted.
    const IntegerMessage gone(player.networkId);
    players_.erase(found);
    for (const auto& [other, _] : players_) net_.Send(other, Types::msg_player_disconnected, gone);
    ReportPlayerCount();
}

void GameServer::OnFrame(PeerId peer, const FrameView& frame)
{
    const auto found = players_.find(peer);
    if (found == players_.end()) return;
    Player& player = found->second;
    const std::span<const uint8_t> payload = frame.payload;
    // Spawn and tuning have handlers of their own because they are also stored; the other relayed
    // types pass through and leave nothing behind.
    switch (frame.type) {
    case Types::msg_spawn: OnSpawn(peer, player, payload); break;
    case Types::msg_truck: Relay<TruckMessage>(peer, player, frame.type, payload); break;
    case Types::msg_ready: {
        // Taken, and nobody needs it.
        IntegerMessage ready;
        if (!NetFrame::ReadRecord(payload, ready)) Drop(peer, player, frame.type, Malformed(payload));
        break;
    }
    case Types::msg_truck_stats: Relay<TruckStatsMessage>(peer, player, frame.type, payload); break;
    case Types::msg_truck_tuning: OnTuning(peer, player, payload); break;
    case Types::msg_trailer: Relay<TrailerMessage>(peer, player, frame.type, payload); break;
    case Types::msg_trailer_handler: Relay<TrailerHandlerMessage>(peer, player, frame.type, payload); break;
    case Types::msg_chat: Relay<ChatMessage>(peer, player, frame.type, payload); break;
    case Types::msg_changetruck: Relay<ChangeTruckMessage>(peer, player, frame.type, payload); break;
    case Types::msg_statsupdate: Relay<StatsUpdateMessage>(peer, player, frame.type, payload); break;
    default: Drop(peer, player, frame.type, "not a message a client sends"); break;
    }
}

void GameServer::OnSpawn(PeerId peer, Player& player, std::span<const uint8_t> payload)
{
    if (!Stamp<SpawnMessage>(peer, player, Types::msg_spawn, payload)) return;
    // A copy, because the next record stamped, from whichever player, overwrites relay_.
    player.spawn = relay_;
    // A new drive sends its own tuning; the last one belonged to the drive before.
    player.tuning.reset();
    SendToOthers(peer, Types::msg_spawn, relay_);
    // The newcomer's drive makes a truck for every player already on the road.
    for (const auto& [other, present] : players_) {
        // If players 1 and 2 have spawned and 3 spawns now, 1 and 2 have just been sent 3's spawn,
        // and 3 is sent theirs here. A player who is connected but has not spawned is skipped; its
        // own spawn will reach 3 through SendToOthers.
        if (other == peer || !present.spawn) continue;
        // The spawn goes before the tuning, since the tuning applies to the truck that the spawn
        // makes.
        net_.SendPayload(peer, Types::msg_spawn, *present.spawn);
        if (present.tuning) net_.SendPayload(peer, Types::msg_truck_tuning, *present.tuning);
    }
}

void GameServer::OnTuning(PeerId peer, Player& player, std::span<const uint8_t> payload)
{
    // Kept: a drive sends its tuning once, and later arrivals would otherwise see the truck bare.
    if (!Stamp<TruckTuningMessage>(peer, player, Types::msg_truck_tuning, payload)) return;
    player.tuning = relay_;
    SendToOthers(peer, Types::msg_truck_tuning, relay_);
}

// The payload is parsed into a Record and serialized afresh, not patched in place, so what goes
// out is only what the record type could read. On success relay_ holds the result; on false it may
// hold an older or partly written record and must not be sent.
template <class Record>
bool GameServer::Stamp(PeerId peer, Player& player, uint16_t type, std::span<const uint8_t> payload)
{
    Record record;
    if (!NetFrame::ReadRecord(payload, record)) {
        Drop(peer, player, type, Malformed(payload));
        return false;
    }
    record.conn_id = player.networkId;
    relay_.clear();
    bool written = false;
    {
        // The writer has a block of its own, so it is gone before a caller reads relay_.
        NetWriter writer(relay_);
        record.Serialize(writer);
        written = !writer.Failed();
    }
    if (!written) Drop(peer, player, type, "cannot be written again");
    return written;
}

template <class Record> void GameServer::Relay(PeerId peer, Player& player, uint16_t type, std::span<const uint8_t> payload)
{
    if (Stamp<Record>(peer, player, type, payload)) SendToOthers(peer, type, relay_);
}

void GameServer::SendToOthers(PeerId peer, uint16_t type, std::span<const uint8_t> payload)
{
    // A receiver past its queue's bound is dropped inside SendPayload; its close comes later.
    for (const auto& [other, _] : players_) {
        // The loop depends on SendPayload not calling OnClosed before it returns, because OnClosed
        // erases from players_ while this iterates over it.
        if (other != peer) net_.SendPayload(other, type, payload);
    }
}

void GameServer::Drop(PeerId peer, Player& player, uint16_t type, std::string_view why)
{
    // Counted before the limit is tested: drops 1 to 20 are logged, the 20th adds the notice
    // below, and from the 21st on only the counter moves. OnClosed reports the total if it went
    // past 20. The connection itself stays open.
    ++player.dropped;
    if (player.dropped > LoggedDropsPerConnection) return;
    ServerLog("connection ", peer, ": type ", type, " dropped: ", why);
    if (player.dropped == LoggedDropsPerConnection)
        ServerLog("connection ", peer, ": further dropped records are counted, not logged");
}

double GameServer::SecondsRunning() const
{
    // A steady clock, so setting the system's time does not make the world's time jump.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void GameServer::SendTimeWeather(PeerId peer)
{
    // Read from the clock and not from announced_, so a newcomer gets the current minute even if
    // the last announcement is older.
    const WorldClock::TimeOfDay now = clock_.At(SecondsRunning());
    TimeWeatherMessage world;
    world.hours = now.hours;
    world.mins = now.mins;
    world.weather = weather_;
    net_.Send(peer, Types::msg_timeweather, world);
}

void GameServer::SendTimeWeatherToAll()
{
    for (const auto& [peer, _] : players_) SendTimeWeather(peer);
}

void GameServer::ScheduleClock()
{
    // At rate 60 a world minute lasts one real second, so a wait from the start is 1.001 s. At
    // rate 6000 it would be 0.011 s and is raised to 0.1 s, which moves the world 10 minutes per
    // step. At rate 0 there is no next minute and no timer is armed.
    const std::optional<double> untilNext = clock_.UntilNextMinute(SecondsRunning());
    if (!untilNext) return;
    // Just past the turn, so that the minute read then is the new one.
    const double wait = std::max(*untilNext + 0.001, ShortestClockStep);
    clockTimer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(wait)));
    clockTimer_.async_wait([this, alive = std::weak_ptr<int>(lifetime_)](const asio::error_code& cancelled) {
        // Both tests come before any use of `this`, which may be gone when the callback runs.
        if (cancelled || alive.expired()) return;
        const WorldClock::TimeOfDay now = clock_.At(SecondsRunning());
        if (!(now == announced_)) {
            announced_ = now;
            SendTimeWeatherToAll();
        }
        // Each wait is worked out anew from the time now, so late callbacks do not add up to a
        // drift.
        ScheduleClock();
    });
}

void GameServer::ScheduleWeather()
{
    if (options_.weatherInterval <= 0) return;
    weatherTimer_.expires_after(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(options_.weatherInterval)));
    weatherTimer_.async_wait([this, alive = std::weak_ptr<int>(lifetime_)](const asio::error_code& cancelled) {
        if (cancelled || alive.expired()) return;
        // Always another weather than the one before: every change is one the players see.
        const int step = std::uniform_int_distribution<int>(1, WeatherKinds - 1)(random_);
        // The step is 1 to 5, never 0 or 6, so the sum cannot come back to the same id: weather 4
        // with step 3 gives 7 % 6 = 1.
        weather_ = (weather_ + step) % WeatherKinds;
        ServerLog("the weather turns to ", weather_);
        SendTimeWeatherToAll();
        ScheduleWeather();
    });
}

void GameServer::ReportPlayerCount()
{
    // master_ is null when no master host was given, and then there is nobody to tell.
    if (master_) master_->SetPlayerCount(static_cast<int>(players_.size()));
}
