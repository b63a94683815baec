#pragma once

#include "tools/worldgen/ContentObject.h"
#include "truck/TuningCatalogue.h"

#include <filesystem>
#include <map>
#include <string>

// The garage's parts by resource path, from the tuning catalogue: every option of the bolt-on
// groups ("TuningParts/<prefix><n>"), the wheels ("Wheels/wheel_f_<n>", "Wheels/wheel_r_<n>", 0 the
// plain tyre) and the one small and one big flag model. Lamps of bull bars, grille lights and roof
// bars are `VehicleLight`s; the plate carries `NamePlatePart` with its text mesh.
class TuningPartBuilder {
public:
    // Resource path (without ".json") to template, for every part the catalogue lists.
    static std::map<std::string, ContentObject> All(const TuningCatalogue& catalogue);
    // The small flag's mesh: the poles in submesh 0, the cloths (the flag picture's slot) in 1.
    static constexpr const char* SmallFlagMesh = "TuningParts/small_flag_0.mesh";
    static OrderedJson SmallFlagMeshFile();

    // Writes the templates and the small flag's mesh under the resources folder; false, with the reason, on a failure.
    static bool WriteAll(const TuningCatalogue& catalogue, const std::filesystem::path& resources, std::string& error);
};
