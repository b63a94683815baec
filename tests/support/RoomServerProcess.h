#pragma once

// The room service's relay server as a real process.

#include "tests/support/ServerProcess.h"

#include <string>

class RoomServerProcess : public ServerProcess {
public:
    // ROOMSERVER_EXECUTABLE comes from the build of the test or benchmark.
    explicit RoomServerProcess(std::string executable = ROOMSERVER_EXECUTABLE) : ServerProcess(std::move(executable)) {}
};
