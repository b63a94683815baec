#pragma once

#include "platform/input/InputDeviceState.h"
#include "platform/input/Touch.h"

#include <optional>
#include <vector>

// Turns the raw finger events of a frame into touches with phases, deltas, small finger ids and
// tap counts. A touch that begins and ends inside one frame shows as Began, then Ended next frame,
// so no tap is lost.
class TouchTracker {
public:
    // A press that begins this soon after the last one ended, this near it, counts as another tap.
    static constexpr float MultiTapSeconds = 0.5f;
    static constexpr float MultiTapPixels = 40.0f;

    void Update(const std::vector<RawTouch>& events, double now);
    const std::vector<Touch>& Touches() const { return touches_; }
    void Clear();

private:
    struct Tracked {
        int64_t rawId = 0;
        Vector2 framePosition;  // where it was when the frame began
        double lastChange = 0;
        std::optional<TouchPhase> endNextFrame;
    };
    struct LastTap {
        double endTime = -1e9;
        Vector2 position;
        int tapCount = 0;
    };

    void StartFrame(double now);
    void Begin(const RawTouch& event, double now);
    void Move(size_t index, Vector2 position, double now);
    void End(size_t index, Vector2 position, TouchPhase phase, double now);
    std::optional<size_t> FindLive(int64_t rawId) const;
    int FreeFingerId() const;

    std::vector<Touch> touches_;
    std::vector<Tracked> tracked_;  // parallel to touches_
    LastTap lastTap_;
};
