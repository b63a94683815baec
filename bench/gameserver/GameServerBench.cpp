// The game server under server play's load: N players, each sending a truck pose (49) every
// 1/60 s (server play sends one every frame) and then every 0.25 s (the rate room play uses),
// for 10 s each, against the real gameserver process on 127.0.0.1. The players are NetClients
// of one engine, pumped from this thread. The figure is poses delivered / poses owed in the same
// run (owed: N - 1 for each pose sent), at 8, 32 and 128 players.
//
// Figure to hold: delivered/owed >= 0.99 at 32 players sending 60 a second; the largest count
// that holds at each rate is printed.

#include "bench/support/EngineFrames.h"
#include "multiplayer/ServerMessageTypes.h"
#include "multiplayer/TruckMessage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/NetClient.h"
#include "tests/support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Types = ServerMessageTypes;

constexpr double figureToHold = 0.99;
constexpr int playersThatMustHold = 32;
constexpr int rateThatMustHold = 60;
constexpr auto Duration = std::chrono::seconds(10);
// After the last pose, what is still on its way may arrive.
constexpr auto Drain = std::chrono::seconds(5);

struct Player {
    NetClient client;
    bool hasId = false;
    long long received = 0;
    Clock::time_point nextSend;
};

constexpr auto Rest = std::chrono::microseconds(200);

void Pump(Engine& engine) { PumpFrame(engine, Rest); }

template <class Done> bool PumpUntil(Engine& engine, Done done, Clock::duration limit)
{
    return PumpFramesUntil(engine, done, limit, Rest);
}

// Every player connected and given its network id.
bool Join(Engine& engine, uint16_t port, int count, std::vector<std::unique_ptr<Player>>& players)
{
    for (int i = 0; i < count; ++i) {
        players.push_back(std::make_unique<Player>());
        Player& player = *players.back();
        player.client.RegisterHandler(Types::msg_network_id, [&player](const NetMessage&) { player.hasId = true; });
        player.client.RegisterHandler(Types::msg_truck, [&player](const NetMessage&) { ++player.received; });
        // Known, so that they go unlogged.
        player.client.RegisterHandler(Types::msg_timeweather, [](const NetMessage&) {});
        player.client.RegisterHandler(NetFrame::Connected, [](const NetMessage&) {});
        player.client.Connect("127.0.0.1", port);
    }
    return PumpUntil(
        engine, [&] { return std::all_of(players.begin(), players.end(), [](const auto& p) { return p->hasId; }); },
        std::chrono::seconds(30));
}

void PosesOfPlayers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int perSecond = static_cast<int>(state.range(1));
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
    long long owed = 0;
    long long delivered = 0;
    for (auto _ : state) {
        Log::SetMinimumLevel(LogLevel::Warning);
        Engine engine;
        ServerProcess server(GAMESERVER_EXECUTABLE, {"--max-players", std::to_string(count), "--clock-rate", "0",
                                                     "--weather-interval", "0"});
        if (server.Port() == 0) {
            state.SkipWithError("the game server did not start");
            return;
        }
        std::vector<std::unique_ptr<Player>> players;
        if (!Join(engine, server.Port(), count, players)) {
            state.SkipWithError("the players did not all join");
            return;
        }
        TruckMessage pose;
        pose.position = {1234.5f, 12.25f, -876.0f};
        pose.rotation = {0.5f, 271.0f, 359.5f};
        pose.speed = 87;
        // Players start spread over the first interval, as their frames would be.
        const auto start = Clock::now();
        for (size_t i = 0; i < players.size(); ++i) players[i]->nextSend = start + interval * i / players.size();
        const auto end = start + Duration;
        while (Clock::now() < end) {
            const auto now = Clock::now();
            for (auto& player : players) {
                if (player->nextSend > now) continue;
                // One pose per due interval: a player that fell behind catches up, one a frame.
                player->nextSend += interval;
                if (player->client.Send(Types::msg_truck, pose)) owed += count - 1;
            }
            Pump(engine);
        }
        const auto received = [&] {
            long long sum = 0;
            for (auto& player : players) sum += player->received;
            return sum;
        };
        PumpUntil(engine, [&] { return received() >= owed; }, Drain);
        delivered = received();
        players.clear();
        server.Stop();
    }
    state.counters["players"] = count;
    state.counters["per_second"] = perSecond;
    state.counters["owed"] = static_cast<double>(owed);
    state.counters["delivered"] = static_cast<double>(delivered);
    state.counters["delivered_per_owed"] = owed > 0 ? static_cast<double>(delivered) / static_cast<double>(owed) : 0;
}

BENCHMARK(PosesOfPlayers)
    ->ArgNames({"players", "per_second"})
    ->Args({8, 60})
    ->Args({32, 60})
    ->Args({128, 60})
    ->Args({8, 4})
    ->Args({32, 4})
    ->Args({128, 4})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// Prints the figure of each run, and the largest player count that holds at each rate.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const auto figure = run.counters.find("delivered_per_owed");
            const auto players = run.counters.find("players");
            const auto rate = run.counters.find("per_second");
            if (figure == run.counters.end() || players == run.counters.end() || rate == run.counters.end()) continue;
            figures_[{static_cast<int>(rate->second.value), static_cast<int>(players->second.value)}] = figure->second.value;
        }
    }

    int Print() const
    {
        std::map<int, int> largest; // by rate
        bool heldWhereItMust = false;
        for (const auto& [key, figure] : figures_) {
            const auto [rate, players] = key;
            const bool holds = figure >= figureToHold;
            std::printf("delivered/owed at %d players sending %d a second: %.4f %s\n", players, rate, figure,
                        holds ? "holds" : "BELOW FIGURE");
            largest.try_emplace(rate, 0);
            if (holds) largest[rate] = std::max(largest[rate], players);
            if (rate == rateThatMustHold && players == playersThatMustHold) heldWhereItMust = holds;
        }
        for (const auto& [rate, players] : largest)
            std::printf("largest player count that holds >= %.2f at %d a second: %d\n", figureToHold, rate, players);
        std::printf("figure to hold at %d players sending %d a second: %s\n", playersThatMustHold, rateThatMustHold,
                    heldWhereItMust ? "holds" : "BELOW FIGURE");
        return 0;
    }

private:
    std::map<std::pair<int, int>, double> figures_; // by rate, then players
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Print();
}
