/*
 * Turns a frame's raw finger events into the touches a game sees, each with one phase per frame.
 * Update first ages the touches of the last frame, then applies the events in order, then works
 * out movement and timing. touches_ and tracked_ run in parallel, the same index meaning the same
 * finger, so an add or removal must be made in both. An ended touch stays listed for the frame
 * that shows its end.
 */
#include "platform/input/TouchTracker.h"

#include <algorithm>

namespace {

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

} // namespace

void TouchTracker::Update(const std::vector<RawTouch>& events, double now)
{
    StartFrame(now);
    for (const RawTouch& event : events) {
        std::optional<size_t> live = FindLive(event.rawId);
        switch (event.event) {
        case RawTouchEvent::Down:
            // A second Down for a finger already down counts as a move, so one finger can't hold
            // two live entries.
            if (live) Move(*live, event.position, now);
            else Begin(event, now);
            break;
        case RawTouchEvent::Move:
            if (live) Move(*live, event.position, now);
            break;
        case RawTouchEvent::Up:
            if (live) End(*live, event.position, TouchPhase::Ended, now);
            break;
        case RawTouchEvent::Cancel:
            if (live) End(*live, event.position, TouchPhase::Cancelled, now);
            break;
        }
    }
    // Done after all events so that several moves add up: x going from 10 to 14 to 20 gives a
    // delta of 10.
    for (size_t i = 0; i < touches_.size(); ++i) {
        touches_[i].deltaPosition = touches_[i].position - tracked_[i].framePosition;
        touches_[i].deltaTime = static_cast<float>(now - tracked_[i].lastChange);
    }
}

void TouchTracker::Clear()
{
    touches_.clear();
    tracked_.clear();
    lastTap_ = {};
}

void TouchTracker::StartFrame(double now)
{
    // Runs backwards, so an erase doesn't shift entries still to be visited. Removal comes before
    // the new phases are set, or a postponed end would vanish unseen.
    for (size_t i = touches_.size(); i-- > 0;) {
        if (!IsOver(touches_[i].phase)) continue;
        touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
        tracked_.erase(tracked_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = 0; i < touches_.size(); ++i) {
        Tracked& tracked = tracked_[i];
        tracked.framePosition = touches_[i].position;
        if (tracked.endNextFrame) {
            touches_[i].phase = *tracked.endNextFrame;
            tracked.endNextFrame.reset();
            tracked.lastChange = now;
        } else {
            touches_[i].phase = TouchPhase::Stationary;
        }
    }
}

void TouchTracker::Begin(const RawTouch& event, double now)
{
    // Close enough in both time and place to the last lifted finger, the count goes on from 1 to 2
    // to 3; otherwise it starts again at 1.
    bool anotherTap = now - lastTap_.endTime <= MultiTapSeconds &&
                      Vector2::Distance(event.position, lastTap_.position) <= MultiTapPixels;
    Touch touch;
    touch.fingerId = FreeFingerId();
    touch.position = event.position;
    touch.tapCount = anotherTap ? lastTap_.tapCount + 1 : 1;
    touch.phase = TouchPhase::Began;
    touches_.push_back(touch);
    tracked_.push_back({event.rawId, event.position, now, std::nullopt});
}

void TouchTracker::Move(size_t index, Vector2 position, double now)
{
    Touch& touch = touches_[index];
    if (touch.position == position) return;
    touch.position = position;
    tracked_[index].lastChange = now;
    // Began outlasts moves in the same frame, or the game would never see it.
    if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
}

void TouchTracker::End(size_t index, Vector2 position, TouchPhase phase, double now)
{
    Touch& touch = touches_[index];
    touch.position = position;
    // Down and up within one frame: Began is shown now and the end waits for the next StartFrame.
    // FindLive skips the entry meanwhile, so another Down with the same raw id starts a new touch.
    if (touch.phase == TouchPhase::Began) tracked_[index].endNextFrame = phase;
    else {
        touch.phase = phase;
        tracked_[index].lastChange = now;
    }
    // A cancelled touch doesn't count towards a multi-tap.
    if (phase == TouchPhase::Ended) lastTap_ = {now, position, touch.tapCount};
}

std::optional<size_t> TouchTracker::FindLive(int64_t rawId) const
{
    for (size_t i = 0; i < touches_.size(); ++i) {
        if (tracked_[i].rawId == rawId && !IsOver(touches_[i].phase) && !tracked_[i].endNextFrame) return i;
    }
    return std::nullopt;
}

int TouchTracker::FreeFingerId() const
{
    // With 0 and 2 taken the answer is 1. A touch that is over keeps its id until StartFrame
    // removes it.
    int id = 0;
    while (std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; })) ++id;
    return id;
}
