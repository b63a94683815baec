// The master server of server play: `masterserver --bind 127.0.0.1 --port 0` listens there and
// prints the port it took on stdout; the log goes to stderr. SIGTERM or SIGINT stops it.
#include "tools/masterserver/MasterServer.h"
#include "tools/servercommon/ServeUntilSignal.h"
#include "tools/servercommon/ServerCommandLine.h"
#include "tools/servercommon/ServerLog.h"

#include <asio/io_context.hpp>

namespace {

// Where the game asks for the list.
constexpr uint16_t DefaultPort = 7071;

} // namespace

int main(int argc, char** argv)
{
    ServerLogName() = "masterserver";
    ServerCommandLine commandLine("The master server: the list of game servers.", DefaultPort);
    switch (commandLine.Parse(argc, argv)) {
    case ServerCommandLine::Outcome::Run: break;
    case ServerCommandLine::Outcome::Help: return 0;
    case ServerCommandLine::Outcome::Refused: return 2;
    }

    asio::io_context io;
    MasterServer server(io);
    if (const std::error_code failed = server.Listen(commandLine.Bind(), commandLine.Port())) {
        ServerLog("cannot listen on ", commandLine.Bind(), " port ", commandLine.Port(), ": ", failed.message());
        return 1;
    }
    ServerLog("listening on ", commandLine.Bind(), " port ", server.Port());
    ServeUntilSignal(io, server.Port(), [&] { server.Stop(); });
    return 0;
}
