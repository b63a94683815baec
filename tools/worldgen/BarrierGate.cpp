/*
 * Builds a gate as a content object with a fixed post, a turning arm and two clips that swing the
 * arm. The clips and the barrier sit on the gate itself, and gatePath must lead to that gate,
 * since it is not derived from the parent or the name.
 */
#include "tools/worldgen/BarrierGate.h"

#include "tools/worldgen/MapPieces.h"

namespace {

OrderedJson Swing(const char* name, Vec3 from, Vec3 to)
{
    OrderedJson key0{{"time", 0}, {"value", Triple(from)}};
    OrderedJson key1{{"time", 2}, {"value", Triple(to)}};
    // The path names the child that Add creates as "Arm"; the two must change together.
    OrderedJson track{{"path", "Arm"}, {"property", "LocalRotation"}, {"keys", OrderedJson::array({key0, key1})}};
    return OrderedJson{{"name", name}, {"length", 2}, {"tracks", OrderedJson::array({track})}};
}

} // namespace

ContentObject& BarrierGate::Add(ContentObject& parent, const std::string& gatePath, std::string name, Vec3 at, double yaw,
                                double postX, double armLength)
{
    using P = MapPieces;
    // Both clips use these two poses in opposite order, so each starts where the other ends.
    const Vec3 closed{0, 0, 0}, open{0, 0, -80};
    OrderedJson animation;
    animation["type"] = "AnimationPlayer";
    animation["clips"] = OrderedJson::array({Swing("open slow", closed, open), Swing("close slow", open, closed)});
    animation["playAutomatically"] = false;
    OrderedJson barrier;
    barrier["type"] = "Barrier";
    barrier["anim"] = Components::Ref(gatePath);

    ContentObject& gate = parent.Child(std::move(name)).At(at).Yawed(yaw).With(std::move(animation)).With(std::move(barrier));
    P::Building(gate, "Post", {postX, 0}, {0.4, 1.2, 0.4}, 0, P::Palette::steel).Layer(P::StreetObjectLayer);
    ContentObject& arm = gate.Child("Arm").At({postX, 1.0, 0});
    // Moving the bar by half its length puts one end at the arm's origin, which makes the post the
    // hinge: with armLength 4 the centre is at -2 and the bar spans -4 to 0.
    arm.Child("Bar").Layer(P::StreetObjectLayer).At({-armLength / 2, 0, 0}).Scaled({armLength, 0.12, 0.12}).With(Components::Box({0.9, 0.1, 0.1}, false));
    return gate;
}
