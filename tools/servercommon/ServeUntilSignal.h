#pragma once

#include "tools/servercommon/ServerCommandLine.h"
#include "tools/servercommon/ServerLog.h"

#include <asio/io_context.hpp>

#include <cstdint>
#include <functional>
#include <string_view>
#include <system_error>

// The end of every server's main: prints the port it listens on alone on stdout's first line,
// then runs the io_context until SIGTERM or SIGINT, when `stop` runs. A peer gone in the middle
// of a write is a closed connection, never the end of the process.
void ServeUntilSignal(asio::io_context& io, uint16_t port, const std::function<void()>& stop);

// The rest of a server's main once its options are read: listens where the command line says
// (logging the address and `about`), and serves until a signal. Returns the exit status.
template <class Server>
int ListenAndServe(asio::io_context& io, Server& server, const ServerCommandLine& commandLine, std::string_view about = {})
{
    if (const std::error_code failed = server.Listen(commandLine.Bind(), commandLine.Port())) {
        ServerLog("cannot listen on ", commandLine.Bind(), " port ", commandLine.Port(), ": ", failed.message());
        return 1;
    }
    ServerLog("listening on ", commandLine.Bind(), " port ", server.Port(), about);
    ServeUntilSignal(io, server.Port(), [&] { server.Stop(); });
    return 0;
}
