/*
 * Builds a truck's lamps as content objects and links them into the truck's component by path.
 * AddLamps places the left and right lamps through AddLamp, and LinkLamps refers to them by the
 * same names, so a renamed lamp must change in both. Both calls also need the same lampsPath,
 * given without a closing slash.
 */
#include "tools/worldgen/TruckLampPieces.h"

#include <initializer_list>

namespace {

constexpr Rgb White{1, 1, 0.95}, Red{1, 0.1, 0.05}, Amber{1, 0.6, 0.05};
constexpr double LampY = 0.9;
constexpr Vec3 TruckGlow{0.3, 0.15, 0.05};

OrderedJson LampRefs(const std::string& lampsPath, std::initializer_list<const char*> names)
{
    OrderedJson refs = OrderedJson::array();
    for (const char* name : names) refs.push_back(Components::Ref(lampsPath + "/" + name));
    return refs;
}

} // namespace

OrderedJson& TruckLampPieces::AddLamp(ContentObject& lamps, const std::string& lampsPath, const std::string& name, Vec3 at,
                                     Rgb glow, Vec3 glowSize)
{
    // The glow box starts inactive, so the lamp looks unlit until its light shows it. The flare
    // reference is a path built from lampsPath, which must therefore be where `lamps` really
    // hangs. The light is returned so that a caller can set more on it.
    ContentObject& lamp = lamps.Child(name).At(at);
    lamp.Child("Glow").Inactive().Scaled(glowSize).With(Components::Box(glow, false));
    OrderedJson& light = lamp.Component("VehicleLight");
    light["halo"] = true;
    light["has_flares"] = true;
    light["flares"] = OrderedJson::array({Components::Ref(lampsPath + "/" + name + "/Glow")});
    return light;
}

void TruckLampPieces::AddLamps(ContentObject& lamps, const std::string& lampsPath, double front, double rear)
{
    for (double side : {-1.0, 1.0}) {
        // The side letter comes last, after F or R for the end of the truck: BlinkerRL is the rear
        // left one, at x = -0.45.
        const std::string s = side < 0 ? "L" : "R";
        AddLamp(lamps, lampsPath, "LowBeam" + s, {side * 0.9, LampY, front}, White, TruckGlow);
        AddLamp(lamps, lampsPath, "HighBeam" + s, {side * 0.6, LampY, front}, White, TruckGlow);
        AddLamp(lamps, lampsPath, "BlinkerF" + s, {side * 1.2, LampY, front}, Amber, TruckGlow);
        // Raised to 1.0 m because the stop lamp shares its x and sits at 0.8 m.
        AddLamp(lamps, lampsPath, "BlinkerR" + s, {side * 0.45, LampY + 0.1, rear}, Amber, TruckGlow);
        AddLamp(lamps, lampsPath, "Stop" + s, {side * 0.45, LampY - 0.1, rear}, Red, TruckGlow);
        AddLamp(lamps, lampsPath, "Reverse" + s, {side * 0.2, LampY - 0.1, rear}, White, TruckGlow);
    }
}

void TruckLampPieces::LinkLamps(OrderedJson& component, const std::string& lampsPath)
{
    component["stops"] = LampRefs(lampsPath, {"StopL", "StopR"});
    component["blinkers_left"] = LampRefs(lampsPath, {"BlinkerFL", "BlinkerRL"});
    component["blinkers_right"] = LampRefs(lampsPath, {"BlinkerFR", "BlinkerRR"});
    component["low_beam"] = LampRefs(lampsPath, {"LowBeamL", "LowBeamR"});
    component["high_beam"] = LampRefs(lampsPath, {"HighBeamL", "HighBeamR"});
    // Holds the reversing lamps, in spite of the key's name.
    component["rear_lights"] = LampRefs(lampsPath, {"ReverseL", "ReverseR"});
}

OrderedJson TruckLampPieces::HeadlightProjector()
{
    // Sets no position or direction, so the object that carries it has to aim it.
    OrderedJson projector;
    projector["type"] = "Projector";
    projector["fieldOfView"] = 50.0;
    projector["aspectRatio"] = 2.0;
    projector["color"] = OrderedJson::array({1.0, 0.95, 0.85, 1.0});
    return projector;
}
