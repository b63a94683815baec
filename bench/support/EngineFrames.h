#pragma once

// An engine's frames run from the benchmark's thread, with a short rest after each, as a game
// would leave the rest of its frame to other work.

#include "platform/engine/Engine.h"

#include <chrono>
#include <thread>

inline void PumpFrame(Engine& engine, std::chrono::microseconds rest)
{
    engine.RunFrame();
    std::this_thread::sleep_for(rest);
}

// Frames until `done` holds; false when the time is up first.
template <class Done>
bool PumpFramesUntil(Engine& engine, Done done, std::chrono::steady_clock::duration limit, std::chrono::microseconds rest)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        PumpFrame(engine, rest);
    }
    return true;
}
