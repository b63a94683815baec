// The master server of server play: `masterserver --bind 127.0.0.1 --port 0` listens there and
// prints the port it took on stdout; the log goes to stderr. SIGTERM or SIGINT stops it.
#include "tools/masterserver/MasterServer.h"
#include "tools/servercommon/ServeUntilSignal.h"

#include <asio/io_context.hpp>

namespace {

// Where the game asks for the list.
constexpr uint16_t DefaultPort = 7071;

} // namespace

int main(int argc, char** argv)
{
    ServerLogName() = "masterserver";
    ServerCommandLine commandLine("The master server: the list of game servers.", DefaultPort);
    if (const auto exit = commandLine.Parse(argc, argv)) return *exit;

    asio::io_context io;
    MasterServer server(io);
    return ListenAndServe(io, server, commandLine);
}
