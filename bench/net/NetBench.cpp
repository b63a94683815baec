// Sending over the client networking: 100,000 frames of a truck pose's size (29 bytes of
// payload, 33 on the wire) from a NetClient in an engine to a NetServer over loopback, against
// the same bytes over a bare Asio socket pair in the same run. Both send a step's frames and
// let the receiving side read what has come before the next step; the client's step is a
// frame of its engine. Repetitions are interleaved at random, so that the load of a shared
// machine falls on both sides alike.
//
// Figure to hold: ours/bare time <= 1.3.

#include "bench/support/RatioMain.h"
#include "platform/engine/Engine.h"
#include "platform/net/MessageBase.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetServer.h"
#include "platform/net/NetWriter.h"

#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr double figureToHold = 1.3;
constexpr const char* oursName = "NetClientToNetServer";
constexpr const char* bareName = "BareAsioSocketPair";
constexpr int FrameCount = 100000;
constexpr int FramesPerStep = 2; // the truck's and the trailer's pose, as the drive sends them each frame
constexpr uint16_t msg_truck = 49;

// The truck pose as the drive sends it every frame.
struct TruckPose : MessageBase {
    void Serialize(NetWriter& writer) const override
    {
        writer.WritePackedUInt32(conn_id);
        writer.WriteVector3(position);
        writer.WriteVector3(rotation);
        writer.WriteInt32(speed);
    }
    uint32_t conn_id = 0;
    Vector3 position{1234.5f, 12.25f, -876.0f};
    Vector3 rotation{0.5f, 271.0f, 359.5f};
    int32_t speed = 87;
};

bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        step();
    }
    return true;
}

void NetClientToNetServer(benchmark::State& state)
{
    Engine engine;
    asio::io_context serverIo;
    long long framesIn = 0;
    NetServer server(serverIo, {nullptr, [&](NetServer::PeerId, const FrameView&) { ++framesIn; }, nullptr});
    if (server.Listen("127.0.0.1", 0)) {
        state.SkipWithError("cannot listen");
        return;
    }
    const auto pumpServer = [&] {
        serverIo.restart();
        serverIo.poll();
    };
    NetClient client;
    client.RegisterHandler(NetFrame::Connected, [](const NetMessage&) {});
    client.Connect("127.0.0.1", server.Port());
    if (!WaitFor([&] { return client.IsConnected(); }, [&] { engine.RunFrame(); pumpServer(); })) {
        state.SkipWithError("cannot connect");
        return;
    }
    const TruckPose pose;
    for (auto _ : state) {
        framesIn = 0;
        for (int sent = 0; sent < FrameCount; sent += FramesPerStep) {
            for (int i = 0; i < FramesPerStep; ++i) client.Send(msg_truck, pose);
            engine.RunFrame();
            pumpServer();
        }
        if (!WaitFor([&] { return framesIn == FrameCount; }, pumpServer)) {
            state.SkipWithError("frames lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * FrameCount);
}

void BareAsioSocketPair(benchmark::State& state)
{
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    asio::ip::tcp::socket sender(io);
    asio::ip::tcp::socket receiver(io);
    sender.connect(acceptor.local_endpoint());
    acceptor.accept(receiver);
    sender.set_option(asio::ip::tcp::no_delay(true));
    receiver.set_option(asio::ip::tcp::no_delay(true));

    std::vector<uint8_t> batch;
    for (int i = 0; i < FramesPerStep; ++i) NetFrame::Append(batch, msg_truck, TruckPose{});
    const long long streamBytes = static_cast<long long>(batch.size()) / FramesPerStep * FrameCount;

    std::array<uint8_t, 16 * 1024> readBuffer{};
    long long bytesIn = 0;
    std::function<void()> readMore = [&] {
        receiver.async_read_some(asio::buffer(readBuffer), [&](const asio::error_code& error, size_t bytes) {
            bytesIn += static_cast<long long>(bytes);
            if (!error) readMore();
        });
    };
    readMore();
    const auto pump = [&] {
        io.restart();
        io.poll();
    };
    for (auto _ : state) {
        bytesIn = 0;
        for (int sent = 0; sent < FrameCount; sent += FramesPerStep) {
            asio::async_write(sender, asio::buffer(batch), [](const asio::error_code&, size_t) {});
            pump();
        }
        if (!WaitFor([&] { return bytesIn == streamBytes; }, pump)) {
            state.SkipWithError("bytes lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * FrameCount);
}

BENCHMARK(NetClientToNetServer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BareAsioSocketPair)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    // Defaults first, so that the command line can override them.
    std::vector<char*> args = {argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions.data());
    args.push_back(interleaving.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    return RunWithRatio(count, args.data(), {oursName, bareName, "ours/bare time for 100,000 truck poses", figureToHold});
}
