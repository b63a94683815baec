/*
 * Reads and changes the clock values of the current engine and keeps none of its own, so every
 * call sees the engine's state at that moment.
 */
#include "platform/engine/Clock.h"

#include "platform/engine/Engine.h"

namespace {

const Engine::ClockState& State() { return Engine::Current().ClockValues(); }
bool InPhysicsStep() { return Engine::Current().Phase() == FramePhase::PhysicsStep; }

} // namespace

// Inside a physics step the clock reads the step's time and length, as step code expects.
float Clock::Time() { return static_cast<float>(InPhysicsStep() ? State().fixedTime : State().time); }
float Clock::Delta() { return InPhysicsStep() ? State().fixedDelta : State().delta; }
float Clock::UnscaledTime() { return static_cast<float>(State().unscaledTime); }
float Clock::UnscaledDelta() { return State().unscaledDelta; }
float Clock::Realtime() { return static_cast<float>(State().realtime); }
float Clock::Scale() { return State().scale; }
// A negative scale is stored as 0, so time can stop but not run backwards.
void Clock::SetScale(float scale) { Engine::Current().ClockValues().scale = scale < 0 ? 0 : scale; }
float Clock::FixedDelta() { return State().fixedDelta; }
// Zero, negative and NaN lengths are ignored without notice, and the previous step length stays.
void Clock::SetFixedDelta(float seconds)
{
    if (seconds > 0) Engine::Current().ClockValues().fixedDelta = seconds;
}
uint64_t Clock::Frame() { return State().frame; }
