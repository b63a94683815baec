/*
 * Feeds keyboard, mouse, touch, window and pad events from SDL into the shared InputDeviceState.
 * Attach stores the target and registers one listener; from then on HandleEvent passes events to
 * handlers that map them through SdlDeviceMap or convert their coordinates, and write the result
 * straight to the devices. Pointer positions depend on the last known window size, because SDL
 * counts y from the top and the engine from the bottom. Pads are opened when SDL announces them
 * and go by their instance id afterwards.
 */
#include "platform/input/SdlInputBackend.h"

#include "platform/engine/Log.h"
#include "platform/input/InputDeviceState.h"
#include "platform/input/SdlDeviceMap.h"
#include "platform/screen/SdlEventPump.h"

#include <algorithm>

namespace {

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, and the clamp
// brings it back to -1.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// The instance id stays with a pad while it is plugged in, whereas device indices can shift as
// pads come and go.
SDL_JoystickID InstanceOf(SDL_GameController* controller)
{
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

} // namespace

SdlInputBackend::SdlInputBackend()
{
    // A failure here costs only the pads: AddController then returns early, while keyboard, mouse
    // and touch events are still handled.
    controllersReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllersReady_) Log::Warning("Input: game controllers unavailable: ", SDL_GetError());
}

SdlInputBackend::~SdlInputBackend()
{
    // The order matters. The listener captures this, so it goes first. The pads must be closed
    // before their subsystem quits, and leaving that to the vector's own destructor would be too
    // late. SDL counts subsystem starts, so the quit is paired only with a start that succeeded.
    if (listenerId_ >= 0) RemoveSdlEventListener(listenerId_);
    controllers_.clear();
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputBackend::Attach(InputDeviceState& devices)
{
    devices_ = &devices;
    // Attaching again only swaps the target, since the listener reads devices_ at each event; a
    // second listener would deliver everything twice.
    if (listenerId_ < 0) listenerId_ = AddSdlEventListener([this](const SDL_Event& event) { HandleEvent(event); });
}

void SdlInputBackend::HandleEvent(const SDL_Event& event)
{
    // The handlers below use devices_ unchecked and rely on this test.
    if (!devices_) return;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(event.key); break;
    case SDL_TEXTINPUT: devices_->TypeText(event.text.text); break;
    case SDL_MOUSEMOTION: HandleMouseMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleMouseButton(event.button); break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) devices_->ScrollMouse({event.wheel.preciseX, event.wheel.preciseY});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: HandleFinger(event.tfinger); break;
    case SDL_WINDOWEVENT: HandleWindow(event.window); break;
    // The which field is a device index when a pad is added, but an instance id when it is removed
    // and in button and axis events.
    case SDL_CONTROLLERDEVICEADDED: AddController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemoveController(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: HandleControllerButton(event.cbutton); break;
    case SDL_CONTROLLERAXISMOTION: HandleControllerAxis(event.caxis); break;
    default: break;
    }
}

void SdlInputBackend::HandleKey(const SDL_KeyboardEvent& key)
{
    if (key.repeat) return; // held keys report once; the OS's auto-repeat is for text
    Key ours = KeyFromSdl(key.keysym.sym);
    if (key.type == SDL_KEYDOWN) devices_->PressKey(ours);
    else devices_->ReleaseKey(ours);
}

void SdlInputBackend::HandleMouseMotion(const SDL_MouseMotionEvent& motion)
{
    // SDL also reports touches as a mouse; those come through the finger events already.
    if (motion.which == SDL_TOUCH_MOUSEID) return;
    RefreshWindowSize(motion.windowID);
    // In a window 600 high, SDL's y of 100 becomes 500.
    devices_->MoveMouseTo({static_cast<float>(motion.x), static_cast<float>(windowHeight_ - motion.y)});
}

void SdlInputBackend::HandleMouseButton(const SDL_MouseButtonEvent& button)
{
    if (button.which == SDL_TOUCH_MOUSEID) return;
    std::optional<Key> key = MouseKeyFromSdl(button.button);
    if (!key) return;
    RefreshWindowSize(button.windowID);
    // Move first, so the press or release happens where this event puts the pointer, even if no
    // motion event came before it.
    devices_->MoveMouseTo({static_cast<float>(button.x), static_cast<float>(windowHeight_ - button.y)});
    if (button.type == SDL_MOUSEBUTTONDOWN) devices_->PressKey(*key);
    else devices_->ReleaseKey(*key);
}

void SdlInputBackend::HandleFinger(const SDL_TouchFingerEvent& finger)
{
    RefreshWindowSize(finger.windowID);
    // Fingers come as fractions from the top left: in an 800 by 600 window, (0.25, 0.25) becomes
    // (200, 450).
    Vector2 position{finger.x * static_cast<float>(windowWidth_), (1.0f - finger.y) * static_cast<float>(windowHeight_)};
    RawTouchEvent event = finger.type == SDL_FINGERDOWN ? RawTouchEvent::Down
                          : finger.type == SDL_FINGERUP ? RawTouchEvent::Up
                                                        : RawTouchEvent::Move;
    // Finger ids are only unique per touch device; keep them apart from the mouse's id.
    int64_t rawId = (static_cast<int64_t>(finger.touchId) << 20) ^ static_cast<int64_t>(finger.fingerId);
    // Touch device 1 with finger 3 gives 1048576 ^ 3 = 1048579, the same for down, move and up, so
    // the finger can be followed between events.
    if (rawId == MouseFingerId) rawId = 0;
    devices_->TouchEvent(rawId, event, position);
}

void SdlInputBackend::HandleWindow(const SDL_WindowEvent& window)
{
    if (window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Nothing lifted after this reaches us: keys and fingers would stay down for good.
        devices_->ReleaseAllKeys();
        devices_->CancelAllTouches();
    }
    // data1 and data2 hold a size only in these two events.
    if (window.event != SDL_WINDOWEVENT_SIZE_CHANGED && window.event != SDL_WINDOWEVENT_RESIZED) return;
    windowWidth_ = window.data1;
    windowHeight_ = window.data2;
}

void SdlInputBackend::RefreshWindowSize(Uint32 windowId)
{
    // An unknown window id leaves the last size in place, so a size taken from HandleWindow still
    // serves when events are fed without a window.
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &windowWidth_, &windowHeight_);
}

void SdlInputBackend::AddController(int deviceIndex)
{
    if (!controllersReady_) return;
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    bool known = std::any_of(controllers_.begin(), controllers_.end(),
                             [instance](const ControllerHandle& c) { return InstanceOf(c.get()) == instance; });
    if (known) return; // SDL announces pads found at start-up once more
    // The handle owns the pad from here and closes it on any way out before the move into
    // controllers_.
    ControllerHandle controller(SDL_GameControllerOpen(deviceIndex));
    if (!controller) {
        Log::Warning("Input: pad ", deviceIndex, " could not be opened: ", SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller.get());
    // Registered under the instance id, because later button, axis and removal events name the pad
    // by it.
    devices_->ConnectGamepad(InstanceOf(controller.get()), name ? name : "Game controller");
    Log::Info("Input: pad connected: ", name ? name : "Game controller");
    controllers_.push_back(std::move(controller));
}

void SdlInputBackend::RemoveController(SDL_JoystickID instance)
{
    devices_->DisconnectGamepad(instance);
    // Erasing the handle closes the pad through ControllerCloser.
    std::erase_if(controllers_, [instance](const ControllerHandle& c) { return InstanceOf(c.get()) == instance; });
}

void SdlInputBackend::HandleControllerButton(const SDL_ControllerButtonEvent& button)
{
    std::optional<int> number = PadButtonFromSdl(static_cast<SDL_GameControllerButton>(button.button));
    if (!number) return;
    bool down = button.type == SDL_CONTROLLERBUTTONDOWN;
    if (down) devices_->PressGamepadButton(button.which, *number);
    else devices_->ReleaseGamepadButton(button.which, *number);

    // The pad's cross is also read as two axes, as games written for sticks expect.
    GamepadDevice* pad = devices_->FindGamepad(button.which);
    if (!pad) return;
    auto held = [pad](int b) { return pad->buttons.held[static_cast<size_t>(JoystickButtonKey(b))] ? 1.0f : 0.0f; };
    // Read after the press or release above, so the new state counts: right alone gives 1, left
    // alone -1, both together 0.
    pad->axes[PadDpadXAxis] = held(14) - held(13);
    pad->axes[PadDpadYAxis] = held(11) - held(12);
}

void SdlInputBackend::HandleControllerAxis(const SDL_ControllerAxisEvent& axis)
{
    std::optional<int> number = PadAxisFromSdl(static_cast<SDL_GameControllerAxis>(axis.axis));
    if (!number) return;
    devices_->SetGamepadAxis(axis.which, *number, AxisValue(axis.value));
    if (GamepadDevice* pad = devices_->FindGamepad(axis.which)) {
        // Worked out from the stored axes, so it must follow SetGamepadAxis. Left at 1 and right
        // at 0.25 give 0.75.
        pad->axes[PadTriggersAxis] = pad->axes[PadLeftTriggerAxis] - pad->axes[PadRightTriggerAxis];
    }
}
