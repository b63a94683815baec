#pragma once

#include "platform/input/InputBackend.h"

#include <SDL.h>

#include <memory>
#include <vector>

class InputDeviceState;

// The real devices of the window build: keyboard, mouse, touch screen and SDL game controllers
// (plugged in and out while the game runs). It never pumps SDL's queue: the screen owns that and
// hands every event to the listener this backend adds.
class SdlInputBackend : public InputBackend {
public:
    SdlInputBackend();
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void Attach(InputDeviceState& devices) override;
    void Poll(InputDeviceState&, double, uint64_t) override {}

    // What the listener does with one event; open so tests can feed events without a window.
    void HandleEvent(const SDL_Event& event);

private:
    struct ControllerCloser {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };
    using ControllerHandle = std::unique_ptr<SDL_GameController, ControllerCloser>;

    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleMouseMotion(const SDL_MouseMotionEvent& motion);
    void HandleMouseButton(const SDL_MouseButtonEvent& button);
    void HandleFinger(const SDL_TouchFingerEvent& finger);
    void HandleWindow(const SDL_WindowEvent& window);
    void AddController(int deviceIndex);
    void RemoveController(SDL_JoystickID instance);
    void HandleControllerButton(const SDL_ControllerButtonEvent& button);
    void HandleControllerAxis(const SDL_ControllerAxisEvent& axis);
    // Window size in pixels, for turning top-left positions and normalised fingers into ours.
    void RefreshWindowSize(Uint32 windowId);

    InputDeviceState* devices_ = nullptr;
    int listenerId_ = -1;
    bool controllersReady_ = false;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    std::vector<ControllerHandle> controllers_;
};
