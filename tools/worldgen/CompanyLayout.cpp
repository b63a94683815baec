/*
 * Builds a company's yard as one object with named child points, all placed in the company's own
 * coordinates. The side of the map a block lies on picks the yaw, and the yaw in turn fixes the
 * position, so yards facing either way share one set of offsets. The same call serves two uses:
 * with visuals it adds ground, warehouse, road and gate, without them the parking trigger.
 */
#include "tools/worldgen/CompanyLayout.h"

#include "tools/worldgen/BarrierGate.h"
#include "tools/worldgen/MapPieces.h"

namespace {

constexpr double GateDepth = 60; // from the yard's centre back to its gate

// The three looks of a yard's gate arm; each company keeps one wherever its yards stand.
OrderedJson BarrierLook(int look, const std::string& armPath)
{
    auto material = [](Rgb color) { return OrderedJson{{"color", OrderedJson::array({color.r, color.g, color.b})}}; };
    static const char* const Skins[] = {"Normal", "Stripes", "Blue"};
    OrderedJson skin;
    skin["type"] = "SDBarrier";
    // Higher numbers wrap round the three names, so 4 % 3 = 1 gives "Stripes"; look must not be
    // negative, or the index falls before the table.
    skin["skin"] = Skins[look % 3];
    skin["skin1"] = material({0.9, 0.1, 0.1});
    skin["skin2"] = material({0.95, 0.85, 0.2});
    skin["skin3"] = material({0.15, 0.3, 0.8});
    skin["objects"] = OrderedJson::array({Components::Ref(armPath)});
    return skin;
}

} // namespace

// A block at exactly z = 0 counts as the positive side and keeps yaw 0.
double CompanyLayout::YawOf(const CompanyRow& company) { return company.block.z < 0 ? 180.0 : 0.0; }

Vec2 CompanyLayout::PositionOf(const CompanyRow& company)
{
    return company.block - Vec2::FromYaw(YawOf(company)) * GateDepth;
}

ContentObject& CompanyLayout::Add(ContentObject& parent, const CompanyRow& company, bool withVisuals, double drivewayLength,
                                  const std::string& parentPath)
{
    using P = MapPieces;
    // GameplaySceneBuilder refers to this object and its three points by path, so these names and
    // the paths it writes must change together.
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
        // The gate's look names its arm by full path, so without a parent path the yard gets no
        // gate.
        if (!parentPath.empty()) AddGate(object, parentPath + "/" + name, company.companyNameId);
    } else {
        P::Trigger(object, "auto_park", "auto_park", {unloadPoint.x, unloadPoint.z}, autoParkSize, unloadPointYaw);
    }
    return object;
}

// The gate across the driveway, in the company's own look.
void CompanyLayout::AddGate(ContentObject& company, const std::string& companyPath, int look)
{
    using P = MapPieces;
    constexpr double ArmLength = 9;
    constexpr double PostX = 6;
    const std::string gatePath = companyPath + "/Gate";
    ContentObject& gate = BarrierGate::Add(company, gatePath, "Gate", {0, 0, gateZ}, 0, PostX, ArmLength);
    gate.With(BarrierLook(look, BarrierGate::ArmBarPath(gatePath)));
    P::Trigger(gate, "BarrierZone", "barrier", {0, 0}, gateZoneSize, 0);
}
