#pragma once

#include <cstdint>

// The frame clock of the current engine. Time counts from the application's start; the time
// scale stretches frame time, timed waits and physics steps, never frame counts.
class Clock {
public:
    static float Time();
    static float Delta();
    static float UnscaledTime();
    static float UnscaledDelta();
    static float Realtime();
    static float Scale();
    static void SetScale(float scale);
    static float FixedDelta();
    static void SetFixedDelta(float seconds);
    static uint64_t Frame();
};
