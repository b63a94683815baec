#pragma once

#include "tools/masterserver/ServerRegistration.h"

#include <asio/io_context.hpp>

#include <cstdint>
#include <memory>
#include <string>

// A game server's place on the master server's list: a connection of its own to the master,
// which registers the server once it is made and again on every change of its player count.
// A lost or refused connection is tried again every few seconds, so a master that restarts
// lists the server again.
class MasterRegistration {
public:
    MasterRegistration(asio::io_context& io, std::string host, uint16_t port, ServerRegistration registration);
    // Ends the connection; nothing more is sent.
    ~MasterRegistration();
    MasterRegistration(const MasterRegistration&) = delete;
    MasterRegistration& operator=(const MasterRegistration&) = delete;

    void Start();
    void SetPlayerCount(int players);
    void Stop();

private:
    class Core;
    std::shared_ptr<Core> core_;
};
