/*
 * Builds one junction's traffic light as a subtree: four posts with three lamps each, four
 * stop-line triggers, and a controller on the junction that lists the triggers in cycle order.
 * Each trigger's part links to the lamps on its own post by path text, so object names and the
 * strings built from them must match.
 */
#include "tools/worldgen/TrafficLightBuilder.h"

#include "tools/worldgen/MapPieces.h"

#include <array>

namespace {

using P = MapPieces;

struct Lamp {
    const char* name;
    double height;
    Rgb off, on;
};
// Listed from the top down, 0.35 m apart. The names also serve as child names and pick the link
// field in AddJunction.
constexpr std::array<Lamp, 3> Lamps{{{"Red", 4.85, {0.25, 0.05, 0.05}, {1, 0.1, 0.05}},
                                     {"Yellow", 4.5, {0.25, 0.2, 0.05}, {1, 0.75, 0.1}},
                                     {"Green", 4.15, {0.05, 0.2, 0.08}, {0.1, 1, 0.3}}}};

OrderedJson Colour(Rgb c) { return OrderedJson::array({c.r, c.g, c.b}); }

// A lens that swaps to its lit material.
OrderedJson LampLight(const Lamp& lamp)
{
    OrderedJson light;
    light["type"] = "VehicleLight";
    // Only the lit material has emission; the dark one is a dim shade of the same lamp.
    light["matOn"] = {{"color", Colour(lamp.on)}, {"emission", Colour(lamp.on)}};
    light["matOff"] = {{"color", Colour(lamp.off)}};
    return light;
}

} // namespace

ContentObject& TrafficLightBuilder::AddJunction(ContentObject& lights, const std::string& lightsPath, int index, Vec2 centre,
                                                double streetWidth)
{
    const std::string name = "Semafor" + std::to_string(index);
    const std::string path = lightsPath + "/" + name;
    ContentObject& junction = lights.Child(name).At(Vec3::On(centre));
    // Posts stand 1.5 m outside the street's edges: a 12 m street gives 7.5 m along both axes.
    const double corner = streetWidth / 2 + 1.5;
    // Round the junction: the approach whose near right corner each post stands on.
    const std::array<Vec2, Heads> approaches{{{-1, 0}, {0, -1}, {1, 0}, {0, 1}}};
    OrderedJson heads = OrderedJson::array();
    for (int n = 0; n < Heads; ++n) {
        const Vec2 driving = approaches[static_cast<size_t>(n)];
        const Vec2 post = driving * -corner + driving.Right() * corner;
        const std::string postName = "Light" + std::to_string(n);
        ContentObject& pole = P::Pole(junction, postName, post, 4.5, P::Palette::signal);

        OrderedJson part;
        part["type"] = "SemaforPart";
        for (const Lamp& lamp : Lamps) {
            pole.Child(lamp.name)
                .Layer(P::StreetObjectLayer)
                .At(Vec3::On(driving * -0.3, lamp.height))
                .Yawed(driving.Yaw())
                .Scaled({0.28, 0.28, 0.06})
                .With(Components::Box(lamp.off, false))
                .With(LampLight(lamp));
            // A name other than "Red" or "Yellow" falls to "greens", so a new lamp needs its own
            // case here.
            const std::string field = std::string(lamp.name) == "Red" ? "reds" : std::string(lamp.name) == "Yellow" ? "yellows" : "greens";
            part[field] = OrderedJson::array({Components::Ref(path + "/" + postName + "/" + lamp.name)});
        }
        // From the kerb to a little past the centre line: a route cuts its corner and so comes up
        // to the junction a metre or two left of its lane's middle.
        const double lineWidth = streetWidth / 2 + StopLineOverCentre;
        // On a 12 m street the line is 6 + 2 = 8 m wide, centred 2 m right of the middle. It thus
        // runs from 2 m left of the middle to the kerb at 6 m, 15 m before the junction's centre.
        const Vec2 line = driving * -(streetWidth / 2 + StopLineBack) + driving.Right() * (streetWidth / 2 - lineWidth / 2);
        const std::string headName = "Head" + std::to_string(n);
        P::Trigger(junction, headName, "semaforOff", line, {lineWidth, 4, 2}, driving.Yaw()).With(std::move(part));
        // The order of this list is the order of `approaches`, which goes round the junction;
        // reordering either changes the cycle.
        heads.push_back(Components::Ref(path + "/" + headName));
    }
    OrderedJson semafor;
    semafor["type"] = "Semafor";
    semafor["semafoare"] = std::move(heads);
    junction.With(std::move(semafor));
    return junction;
}
