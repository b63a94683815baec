/*
 * Sorts ground material names into kinds and finds the grip for each. Grip lookups fall back step
 * by step, so a caller gets a row for any name.
 */
#include "platform/vehicle/SurfaceTable.h"

#include "platform/engine/ComponentType.h"

REGISTER_RECORD(SurfaceGrip, FIELD(material), FIELD(grip), FIELD(rollingResistance))
REGISTER_COMPONENT(SurfaceTable, FIELD(roadMaterial), FIELD(grassMaterial), FIELD(sandMaterial), FIELD(offroadMaterial),
                   FIELD(surfaces))

namespace {

const SurfaceGrip* Find(const std::vector<SurfaceGrip>& rows, std::string_view material)
{
    for (const SurfaceGrip& row : rows) {
        if (row.material == material) return &row;
    }
    return nullptr;
}

// Built once and kept for the whole run, so references into it stay valid.
const std::vector<SurfaceGrip>& BuiltIn()
{
    static const std::vector<SurfaceGrip> rows = SurfaceTable::DefaultSurfaces();
    return rows;
}

} // namespace

std::vector<SurfaceGrip> SurfaceTable::DefaultSurfaces()
{
    // Loose ground grips less and drags much more than tarmac.
    return {{"road", 1.0f, 0.007f}, {"grass", 0.65f, 0.04f}, {"sand", 0.55f, 0.12f}, {"offroad", 0.75f, 0.03f}};
}

// The first match wins when two kinds share a name.
SurfaceKind SurfaceTable::KindOf(std::string_view material) const
{
    if (material.empty()) return SurfaceKind::None;
    if (material == roadMaterial) return SurfaceKind::Road;
    if (material == grassMaterial) return SurfaceKind::Grass;
    if (material == sandMaterial) return SurfaceKind::Sand;
    if (material == offroadMaterial) return SurfaceKind::Offroad;
    return SurfaceKind::Other;
}

// The result points into surfaces or the built-in rows; changing surfaces can leave it dangling.
const SurfaceGrip& SurfaceTable::GripOf(std::string_view material) const
{
    if (const SurfaceGrip* row = Find(surfaces, material)) return *row;
    if (const SurfaceGrip* road = Find(surfaces, roadMaterial)) return *road;
    return DefaultGripOf(material);
}

const SurfaceGrip& SurfaceTable::DefaultGripOf(std::string_view material)
{
    if (const SurfaceGrip* row = Find(BuiltIn(), material)) return *row;
    // Relies on road being the first row in DefaultSurfaces.
    return BuiltIn().front();
}
