// The room service's relay server: `roomserver --bind 127.0.0.1 --port 0` listens there and
// prints the port it took on stdout; the log goes to stderr. SIGTERM or SIGINT stops it.
#include "tools/roomserver/RoomServer.h"
#include "tools/servercommon/ServeUntilSignal.h"

#include <asio/io_context.hpp>

namespace {

constexpr uint16_t DefaultPort = 7080;

} // namespace

int main(int argc, char** argv)
{
    ServerLogName() = "roomserver";
    ServerCommandLine commandLine("The room service's relay server.", DefaultPort);
    if (const auto exit = commandLine.Parse(argc, argv)) return *exit;

    asio::io_context io;
    RoomServer server(io);
    return ListenAndServe(io, server, commandLine);
}
