#pragma once

#include "platform/input/Key.h"

#include <SDL.h>

#include <optional>

// How SDL's keys and game-controller parts become the engine's keys and pad numbers.
//
// Pads use one layout whatever their make, the common desktop one: buttons 0 A (bottom), 1 B,
// 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back, 7 start, 8 left stick, 9 right stick,
// 10 guide, 11-14 pad up/down/left/right; axes 0 left stick x, 1 left stick y (down positive),
// 2 triggers together (left positive), 3 right stick x, 4 right stick y (down positive),
// 5 pad x (right positive), 6 pad y (up positive), 8 left trigger, 9 right trigger (0 to 1).
Key KeyFromSdl(SDL_Keycode key);
std::optional<Key> MouseKeyFromSdl(Uint8 button);
std::optional<int> PadButtonFromSdl(SDL_GameControllerButton button);
std::optional<int> PadAxisFromSdl(SDL_GameControllerAxis axis);

inline constexpr int PadTriggersAxis = 2;
inline constexpr int PadDpadXAxis = 5;
inline constexpr int PadDpadYAxis = 6;
inline constexpr int PadLeftTriggerAxis = 8;
inline constexpr int PadRightTriggerAxis = 9;
