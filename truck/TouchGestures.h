#pragma once

#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"

#include <optional>
#include <vector>

// The camera rigs' reading of the fingers of a frame.
class TouchGestures {
public:
    // How far a pinch's spread of one pixel moves a camera, m: spreading brings it closer.
    static constexpr float PinchMetresPerPixel = -0.1f;

    // The movement of the only finger, when exactly one is down and it moved this frame.
    static std::optional<Vector2> OneFingerDrag(const std::vector<Touch>& touches);
    // How much farther apart two fingers are than at the previous frame, in pixels, when exactly
    // two are down and both moved this frame.
    static std::optional<float> PinchSpread(const std::vector<Touch>& touches);
    // A finger of the second tap is down (or lifting) this frame.
    static bool AnyDoubleTap(const std::vector<Touch>& touches);
    // The touch cameras of the drive take no finger while the job board is open or a driving
    // control is held: the drag belongs to the control.
    static bool DriveCamerasMayTakeTouches();
};
