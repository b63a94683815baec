/*
 * Blocks the caller in io.run(), the loop on which the signal handler also runs and which it ends.
 */
#include "tools/servercommon/ServeUntilSignal.h"

#include "tools/servercommon/ServerLog.h"

#include <asio/signal_set.hpp>

#include <csignal>
#include <cstdio>

void ServeUntilSignal(asio::io_context& io, uint16_t port, const std::function<void()>& stop)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("%u\n", static_cast<unsigned>(port));
    // Output to a pipe is normally block-buffered, so without the flush a waiting parent process
    // might not see the port.
    std::fflush(stdout);
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const asio::error_code& failed, int signal) {
        if (failed) return;
        ServerLog("stopping on signal ", signal);
        stop();
        io.stop();
    });
    io.run();
}
