#include "tools/worldgen/TrafficRouteSigns.h"

#include "tools/worldgen/MapPieces.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Wide enough for a car that cuts the corner a little, narrow enough to stay in its half of the street.
constexpr Vec3 SignalSize{6, 3, 2};

// Degrees from one heading to the next, positive turning right.
double TurnBetween(Vec2 in, Vec2 out)
{
    double turn = out.Yaw() - in.Yaw();
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    return turn;
}

} // namespace

void TrafficRouteSigns::AddTurnSignals(ContentObject& parent, const std::vector<Vec2>& lane)
{
    const size_t count = lane.size();
    if (count < 3) return;
    int corner = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 previous = lane[(i + count - 1) % count];
        const Vec2 point = lane[i];
        const Vec2 next = lane[(i + 1) % count];
        const Vec2 in = point - previous;
        const Vec2 out = next - point;
        const double turn = TurnBetween(in, out);
        if (std::abs(turn) < CornerDegrees) continue;
        const std::string index = std::to_string(corner++);
        const Vec2 before = point - in.Normalized() * std::min(SignalAhead, in.Length() / 2);
        const Vec2 after = point + out.Normalized() * std::min(SignalOffAfter, out.Length() / 2);
        MapPieces::Trigger(parent, "Blink" + index, turn > 0 ? "traffic_blinkR" : "traffic_blinkL", before, SignalSize, in.Yaw());
        MapPieces::Trigger(parent, "BlinkStop" + index, "traffic_blinkStop", after, SignalSize, out.Yaw());
    }
}

void TrafficRouteSigns::AddLowSpeedZones(ContentObject& crossing, double roadWidth)
{
    const double half = roadWidth / 2;
    // Traffic keeps right: coming up the road (toward +z) on the +x half, coming down it on the -x half.
    MapPieces::Trigger(crossing, "SlowApproach0", "low_speed", {half / 2, -SlowApproach / 2}, {half, 4, SlowApproach}, 0);
    MapPieces::Trigger(crossing, "SlowApproach1", "low_speed", {-half / 2, SlowApproach / 2}, {half, 4, SlowApproach}, 0);
}
