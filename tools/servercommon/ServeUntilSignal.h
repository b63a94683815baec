#pragma once

#include <asio/io_context.hpp>

#include <cstdint>
#include <functional>

// The end of every server's main: prints the port it listens on alone on stdout's first line,
// then runs the io_context until SIGTERM or SIGINT, when `stop` runs. A peer gone in the middle
// of a write is a closed connection, never the end of the process.
void ServeUntilSignal(asio::io_context& io, uint16_t port, const std::function<void()>& stop);
