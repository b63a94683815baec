#pragma once

// The window backend owns the one SDL event queue. Other platform parts
// (input, audio hot-plug) must not call SDL_PollEvent themselves or they would
// steal each other's events, so they listen here instead. Main thread only;
// only built with GAME_WINDOW.

#include <SDL.h>

#include <functional>

using SdlEventListener = std::function<void(const SDL_Event&)>;

// Returns an id for RemoveSdlEventListener. Listeners are called in the order
// they were added, once per event, during the screen module's BeginFrame.
int AddSdlEventListener(SdlEventListener listener);
void RemoveSdlEventListener(int id);

// Drains the SDL queue into every listener; a quit event asks the engine to quit.
// The window backend calls this itself each frame; exposed for tools that run
// SDL without the engine loop.
void PumpSdlEvents();
