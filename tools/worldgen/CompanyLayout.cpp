#include "tools/worldgen/CompanyLayout.h"

#include "tools/worldgen/MapPieces.h"

namespace {
constexpr double GateDepth = 60; // from the yard's centre back to its gate
}

double CompanyLayout::YawOf(const CompanyRow& company) { return company.block.z < 0 ? 180.0 : 0.0; }

Vec2 CompanyLayout::PositionOf(const CompanyRow& company)
{
    return company.block - Vec2::FromYaw(YawOf(company)) * GateDepth;
}

ContentObject& CompanyLayout::Add(ContentObject& parent, const CompanyRow& company, bool withVisuals, double drivewayLength,
                                  const std::string& parentPath)
{
    using P = MapPieces;
    const std::string name = "Company" + std::to_string(company.id);
    ContentObject& object = parent.Child(name).At(Vec3::On(PositionOf(company))).Yawed(YawOf(company));
    object.Child("trailer_spawn").At(trailerSpawn).Yawed(trailerSpawnYaw);
    object.Child("unload_point").At(unloadPoint).Yawed(unloadPointYaw);
    object.Child("minimap_unload").At(unloadPoint);
    if (withVisuals) {
        P::Patch(object, "Yard", {0, 45}, {150, 130}, 0, P::Palette::paving);
        P::Patch(object, "UnloadBay", {unloadPoint.x, unloadPoint.z}, {5, 18}, 0, P::Palette::marking, 0.02);
        P::PlaceholderBuilding(object, "Warehouse", {0, 100}, {70, 12, 40}, 0);
        if (drivewayLength > 0) P::Road(object, {0, -drivewayLength}, {0, 10}, 10, P::Palette::asphalt);
        if (!parentPath.empty()) AddGate(object, parentPath + "/" + name);
    } else {
        P::Trigger(object, "auto_park", "auto_park", {unloadPoint.x, unloadPoint.z}, autoParkSize, unloadPointYaw);
    }
    return object;
}

// A striped arm on a post that swings up and down; it has no collider of its own, so a gate that
// misses its cue never traps a truck.
void CompanyLayout::AddGate(ContentObject& company, const std::string& companyPath)
{
    using P = MapPieces;
    constexpr double ArmLength = 9;
    constexpr double PostX = 6;
    const Vec3 closed{0, 0, 0}, open{0, 0, -80};
    auto swing = [](const char* name, Vec3 from, Vec3 to) {
        OrderedJson key0{{"time", 0}, {"value", Triple(from)}};
        OrderedJson key1{{"time", 2}, {"value", Triple(to)}};
        OrderedJson track{{"path", "Arm"}, {"property", "LocalRotation"}, {"keys", OrderedJson::array({key0, key1})}};
        return OrderedJson{{"name", name}, {"length", 2}, {"tracks", OrderedJson::array({track})}};
    };
    OrderedJson animation;
    animation["type"] = "AnimationPlayer";
    animation["clips"] = OrderedJson::array({swing("open slow", closed, open), swing("close slow", open, closed)});
    animation["playAutomatically"] = false;
    OrderedJson barrier;
    barrier["type"] = "Barrier";
    barrier["anim"] = Components::Ref(companyPath + "/Gate");

    ContentObject& gate = company.Child("Gate").At({0, 0, gateZ}).With(std::move(animation)).With(std::move(barrier));
    P::Building(gate, "Post", {PostX, 0}, {0.4, 1.2, 0.4}, 0, P::Palette::steel);
    ContentObject& arm = gate.Child("Arm").At({PostX, 1.0, 0});
    arm.Child("Bar").At({-ArmLength / 2, 0, 0}).Scaled({ArmLength, 0.12, 0.12}).With(Components::Box({0.9, 0.1, 0.1}, false));
    P::Trigger(gate, "BarrierZone", "barrier", {0, 0}, gateZoneSize, 0);
}
