// The room service's relay server: `roomserver --bind 127.0.0.1 --port 0` listens there and
// prints the port it took on stdout; the log goes to stderr. SIGTERM or SIGINT stops it.
#include "tools/roomserver/RoomServer.h"
#include "tools/roomserver/ServerLog.h"

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr uint16_t DefaultPort = 7080;

struct Options {
    std::string bind = "127.0.0.1";
    uint16_t port = DefaultPort;
};

void PrintUsage(const char* program)
{
    std::printf("Usage: %s [--bind ADDRESS] [--port N]\n"
                "  --bind ADDRESS  numeric address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
                "  --port N        port to listen on, 0 for any free one (default %d)\n"
                "Prints the port it listens on, alone on the first line of stdout.\n",
                program, DefaultPort);
}

std::optional<Options> Parse(int argc, char** argv, std::string& error)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i + 1 >= argc) {
            error = std::string(argument) + (argument == "--bind" || argument == "--port" ? " needs a value" : ": unknown option");
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (argument == "--bind") {
            options.bind = value;
        } else if (argument == "--port") {
            unsigned number = 0;
            const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (status != std::errc{} || end != value.data() + value.size() || number > 65535) {
                error = "--port takes 0 to 65535, not '" + std::string(value) + "'";
                return std::nullopt;
            }
            options.port = static_cast<uint16_t>(number);
        } else {
            error = std::string(argument) + ": unknown option";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            PrintUsage(argv[0]);
            return 0;
        }
    }
    std::string error;
    const std::optional<Options> options = Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        PrintUsage(argv[0]);
        return 2;
    }
    // A peer gone mid-write is a closed connection, never the end of the process.
    std::signal(SIGPIPE, SIG_IGN);

    asio::io_context io;
    RoomServer server(io);
    if (const std::error_code failed = server.Listen(options->bind, options->port)) {
        ServerLog("cannot listen on ", options->bind, " port ", options->port, ": ", failed.message());
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    ServerLog("listening on ", options->bind, " port ", server.Port());

    asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&](const asio::error_code& failed, int signal) {
        if (failed) return;
        ServerLog("stopping on signal ", signal);
        server.Stop();
        io.stop();
    });
    io.run();
    return 0;
}
