#pragma once

// An engine pumped from the test's thread: a frame, then a short sleep, until a condition holds
// or the time is up.

#include "platform/engine/Engine.h"

#include <chrono>
#include <functional>
#include <thread>

class FramePump {
public:
    virtual ~FramePump() = default;

    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pump();
        }
        return true;
    }

    // For what must not come.
    void PumpFor(std::chrono::milliseconds span)
    {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) Pump();
    }

    void Pump()
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }

    virtual void Frame() { engine.RunFrame(); }

    Engine engine;
};
