/*
 * Reads one frame's touch list, without keeping anything between frames, as a drag, a pinch or a
 * double tap, and tells whether the drive's cameras may use the touches at all.
 */
#include "truck/TouchGestures.h"

#include "career/MainGameplay.h"
#include "truck/InputController.h"

#include <algorithm>

std::optional<Vector2> TouchGestures::OneFingerDrag(const std::vector<Touch>& touches)
{
    if (touches.size() != 1 || touches[0].phase != TouchPhase::Moved) return std::nullopt;
    return touches[0].deltaPosition;
}

std::optional<float> TouchGestures::PinchSpread(const std::vector<Touch>& touches)
{
    if (touches.size() != 2) return std::nullopt;
    const Touch& a = touches[0];
    const Touch& b = touches[1];
    if (a.phase != TouchPhase::Moved || b.phase != TouchPhase::Moved) return std::nullopt;
    const float now = Vector2::Distance(a.position, b.position);
    // Taking each finger's delta off its position gives the previous frame: fingers now at x 90
    // and 310 that moved by -10 and +10 were 200 apart, so the spread is 20.
    const float before = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    return now - before;
}

bool TouchGestures::AnyDoubleTap(const std::vector<Touch>& touches)
{
    return std::any_of(touches.begin(), touches.end(), [](const Touch& touch) { return touch.tapCount == 2; });
}

bool TouchGestures::DriveCamerasMayTakeTouches()
{
    return !MainGameplay::jobspanel_on && !InputController::CheckSomethingPressed();
}
