// The game server of server play: `gameserver --bind 127.0.0.1 --port 0` listens there and
// prints the port it took on stdout; the log goes to stderr. SIGTERM or SIGINT stops it.
#include "tools/gameserver/GameServer.h"
#include "tools/servercommon/ServeUntilSignal.h"
#include "tools/servercommon/ServerLog.h"

#include <asio/io_context.hpp>

namespace {

// Where the game joins when the player types an address without a port.
constexpr uint16_t DefaultPort = 7070;

using Refusal = std::optional<std::string>;

// Each handler returns a text to refuse its value, or nullopt once it has stored it. It stores
// only after its checks, so a refused value leaves the options as they were. The handlers hold
// `options` by reference, so it must live as long as they can be called. The defaults shown in the
// help are read from it here, before an argument can change them.
void AddOptions(ServerCommandLine& commandLine, GameServer::Options& options)
{
    commandLine.Add("--name", "TEXT", "the name the master server lists (default \"" + options.name + "\")",
                    [&](std::string_view value) -> Refusal {
                        // The limit counts bytes, so a name in UTF-8 with characters beyond ASCII
                        // may hold fewer than 64 of them.
                        if (value.empty() || value.size() > 64) return "takes 1 to 64 bytes";
                        options.name = value;
                        return std::nullopt;
                    });
    commandLine.Add("--max-players", "N", "players at once, 1 to 1000 (default " + std::to_string(options.maxPlayers) + ")",
                    [&](std::string_view value) -> Refusal {
                        const auto number = ServerCommandLine::Integer(value, 1, 1000);
                        if (!number) return "takes 1 to 1000";
                        // The range check above makes the narrowing to int lossless.
                        options.maxPlayers = static_cast<int>(*number);
                        return std::nullopt;
                    });
    commandLine.Add("--master", "HOST:PORT", "register with the master server there (default: nowhere)",
                    [&](std::string_view value) -> Refusal {
                        // Split at the last colon, so colons further left stay in the host. A
                        // value with no colon, or with nothing before it, is refused.
                        const size_t colon = value.rfind(':');
                        if (colon == std::string_view::npos || colon == 0) return "takes HOST:PORT";
                        const auto port = ServerCommandLine::Integer(value.substr(colon + 1), 1, 65535);
                        if (!port) return "takes a port of 1 to 65535";
                        // Host and port are set together, after the port has passed. A non-empty
                        // host is what makes GameServer::Listen register at all.
                        options.masterHost = value.substr(0, colon);
                        options.masterPort = static_cast<uint16_t>(*port);
                        return std::nullopt;
                    });
    commandLine.Add("--start-hour", "H", "the world's hour at the start, 0 to 23 (default " + std::to_string(options.startHour) + ")",
                    [&](std::string_view value) -> Refusal {
                        const auto hour = ServerCommandLine::Integer(value, 0, 23);
                        if (!hour) return "takes 0 to 23";
                        options.startHour = static_cast<int>(*hour);
                        return std::nullopt;
                    });
    commandLine.Add("--clock-rate", "R",
                    "world seconds per real second, 0 to stand the clock still (default " +
                        std::to_string(static_cast<int>(options.clockRate)) + ")",
                    [&](std::string_view value) -> Refusal {
                        // At the upper end, 86400, a whole world day passes in each real second.
                        const auto rate = ServerCommandLine::Number(value, 0, 86400);
                        if (!rate) return "takes 0 to 86400";
                        options.clockRate = *rate;
                        return std::nullopt;
                    });
    commandLine.Add("--weather-interval", "S",
                    "real seconds between weather changes, 0 to keep the weather (default " +
                        std::to_string(static_cast<int>(options.weatherInterval)) + ")",
                    [&](std::string_view value) -> Refusal {
                        const auto seconds = ServerCommandLine::Number(value, 0, 1e7);
                        // Zero is let through apart from the range, because it means no weather
                        // timer at all. A tiny interval would send every player a change almost
                        // without pause, so 0.01 is refused while 0.05 is taken.
                        if (!seconds || (*seconds > 0 && *seconds < 0.05)) return "takes 0, or 0.05 to 10000000";
                        options.weatherInterval = *seconds;
                        return std::nullopt;
                    });
}

} // namespace

int main(int argc, char** argv)
{
    // Set first, so that it is in place before anything is logged.
    ServerLogName() = "gameserver";
    GameServer::Options options;
    ServerCommandLine commandLine("The game server of server play: relays the players of one world to one another.",
                                  DefaultPort);
    AddOptions(commandLine, options);
    // A value here is the exit code to end with at once; without one the program goes on to serve.
    if (const auto exit = commandLine.Parse(argc, argv)) return *exit;

    asio::io_context io;
    // Declared after io and so destroyed before it, as the server's timers and sockets need the
    // io_context to the last. The options are copied in, which leaves them usable for the text
    // below.
    GameServer server(io, options);
    return ListenAndServe(io, server, commandLine,
                          " as \"" + options.name + "\" for " + std::to_string(options.maxPlayers) + " players");
}
