// The relay under room play's load: rooms of 8 scripted members, each raising an 80-byte and a
// 56-byte event every 0.25 s (a truck's and a trailer's pose, at room play's rate) for 20 s,
// against the real roomserver process on 127.0.0.1. The members are RoomClients of one engine,
// pumped from this thread. The figure is events delivered / events owed in the same run (owed:
// each event raised, once for every other member of its room), at 8, 32 and 64 rooms.
//
// Figure to hold: delivered/owed >= 0.99 at 32 rooms; the largest count that holds is printed.

#include "bench/support/EngineFrames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/rooms/RoomClient.h"
#include "tests/support/RoomServerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double figureToHold = 0.99;
constexpr int roomsThatMustHold = 32;
constexpr int MembersPerRoom = 8;
constexpr auto SendInterval = std::chrono::milliseconds(250);
constexpr auto Duration = std::chrono::seconds(20);
// After the last raise, what is still on its way may arrive.
constexpr auto Drain = std::chrono::seconds(5);
constexpr uint8_t msg_vehicle = 52;
constexpr uint8_t msg_trailer = 54;

struct Member {
    RoomClient client;
    long long received = 0;
    Clock::time_point nextSend;
};

constexpr auto Rest = std::chrono::milliseconds(1);

void Pump(Engine& engine) { PumpFrame(engine, Rest); }

template <class Done> bool PumpUntil(Engine& engine, Done done, std::chrono::seconds limit)
{
    return PumpFramesUntil(engine, done, limit, Rest);
}

// Every member of every room connected and in its room, each room complete.
bool FillRooms(Engine& engine, uint16_t port, int rooms, std::vector<std::unique_ptr<Member>>& members)
{
    for (int i = 0; i < rooms * MembersPerRoom; ++i) {
        members.push_back(std::make_unique<Member>());
        Member& member = *members.back();
        member.client.SetAutoJoinLobby(false);
        member.client.SetNickName("m" + std::to_string(i));
        RoomClient::Callbacks callbacks;
        callbacks.event = [&member](uint8_t, std::span<const uint8_t>, int) { ++member.received; };
        member.client.SetCallbacks(std::move(callbacks));
        member.client.Connect({"127.0.0.1", port}, "bench", "1");
    }
    const auto all = [&](auto pred) { return std::all_of(members.begin(), members.end(), [&](auto& m) { return pred(*m); }); };
    if (!PumpUntil(engine, [&] { return all([](Member& m) { return m.client.IsConnected(); }); }, std::chrono::seconds(30)))
        return false;
    for (int room = 0; room < rooms; ++room) members[room * MembersPerRoom]->client.CreateRoom("ROOM_" + std::to_string(room), true, 8);
    if (!PumpUntil(engine, [&] {
            for (int room = 0; room < rooms; ++room)
                if (!members[room * MembersPerRoom]->client.InRoom()) return false;
            return true;
        }, std::chrono::seconds(30)))
        return false;
    for (size_t i = 0; i < members.size(); ++i) {
        if (i % MembersPerRoom != 0) members[i]->client.JoinRoom("ROOM_" + std::to_string(i / MembersPerRoom));
    }
    return PumpUntil(engine, [&] { return all([](Member& m) { return m.client.Members().size() == MembersPerRoom; }); },
                     std::chrono::seconds(30));
}

void RoomsOfEight(benchmark::State& state)
{
    const int rooms = static_cast<int>(state.range(0));
    long long owed = 0;
    long long delivered = 0;
    for (auto _ : state) {
        Log::SetMinimumLevel(LogLevel::Warning);
        Engine engine;
        RoomServerProcess server;
        if (server.Port() == 0) {
            state.SkipWithError("the relay did not start");
            return;
        }
        std::vector<std::unique_ptr<Member>> members;
        if (!FillRooms(engine, server.Port(), rooms, members)) {
            state.SkipWithError("the rooms did not fill");
            return;
        }
        const std::vector<uint8_t> pose(80, 0x52);
        const std::vector<uint8_t> trailer(56, 0x54);
        // Members start spread over the first interval, as players' frames would be.
        const auto start = Clock::now();
        for (size_t i = 0; i < members.size(); ++i) members[i]->nextSend = start + SendInterval * i / members.size();
        const auto end = start + Duration;
        while (Clock::now() < end) {
            const auto now = Clock::now();
            for (auto& member : members) {
                if (member->nextSend > now) continue;
                member->nextSend += SendInterval;
                const long long others = static_cast<long long>(member->client.Members().size()) - 1;
                if (member->client.RaiseEvent(msg_vehicle, pose, true)) owed += others;
                if (member->client.RaiseEvent(msg_trailer, trailer, true)) owed += others;
            }
            Pump(engine);
        }
        const auto received = [&] {
            long long sum = 0;
            for (auto& member : members) sum += member->received;
            return sum;
        };
        PumpUntil(engine, [&] { return received() >= owed; }, std::chrono::duration_cast<std::chrono::seconds>(Drain));
        delivered = received();
        members.clear();
        server.Stop();
    }
    state.counters["rooms"] = rooms;
    state.counters["owed"] = static_cast<double>(owed);
    state.counters["delivered"] = static_cast<double>(delivered);
    state.counters["delivered_per_owed"] = owed > 0 ? static_cast<double>(delivered) / static_cast<double>(owed) : 0;
}

BENCHMARK(RoomsOfEight)->Arg(8)->Arg(32)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Prints the figure of each room count, and the largest count that holds.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const auto figure = run.counters.find("delivered_per_owed");
            const auto rooms = run.counters.find("rooms");
            if (figure == run.counters.end() || rooms == run.counters.end()) continue;
            figures_[static_cast<int>(rooms->second.value)] = figure->second.value;
        }
    }

    int Print() const
    {
        int largest = 0;
        bool heldWhereItMust = false;
        for (const auto& [rooms, figure] : figures_) {
            const bool holds = figure >= figureToHold;
            std::printf("delivered/owed at %d rooms of %d: %.4f %s\n", rooms, MembersPerRoom, figure,
                        holds ? "holds" : "BELOW FIGURE");
            if (holds) largest = std::max(largest, rooms);
            if (rooms == roomsThatMustHold) heldWhereItMust = holds;
        }
        std::printf("largest room count that holds >= %.2f: %d (figure to hold at %d rooms: %s)\n", figureToHold, largest,
                    roomsThatMustHold, heldWhereItMust ? "holds" : "BELOW FIGURE");
        return 0;
    }

private:
    std::map<int, double> figures_;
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
