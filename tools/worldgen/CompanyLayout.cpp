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

ContentObject& CompanyLayout::Add(ContentObject& parent, const CompanyRow& company, bool withVisuals, double drivewayLength)
{
    ContentObject& object =
        parent.Child("Company" + std::to_string(company.id)).At(Vec3::On(PositionOf(company))).Yawed(YawOf(company));
    object.Child("trailer_spawn").At(trailerSpawn).Yawed(trailerSpawnYaw);
    object.Child("unload_point").At(unloadPoint).Yawed(unloadPointYaw);
    object.Child("minimap_unload").At(unloadPoint);
    if (withVisuals) {
        using P = MapPieces;
        P::Patch(object, "Yard", {0, 45}, {150, 130}, 0, P::Palette::paving);
        P::Patch(object, "UnloadBay", {unloadPoint.x, unloadPoint.z}, {5, 18}, 0, P::Palette::marking, 0.02);
        P::Building(object, "Warehouse", {0, 100}, {70, 12, 40}, 0, P::Palette::warehouse);
        if (drivewayLength > 0) P::Road(object, {0, -drivewayLength}, {0, 10}, 10, P::Palette::asphalt);
    }
    return object;
}
