#pragma once

#include "platform/render/Material.h"
#include "platform/resources/Asset.h"

// A material kept as a resource of its own, loaded by path:
//   resources/<path>.json = {"type": "MaterialAsset", "fields": {"material": {"color": [1, 1, 1], ...}}}
// Everyone who loads the path shares the one material; copy it before changing it.
class MaterialAsset : public Asset {
public:
    MaterialPtr material;

    // The material at the path, or none when nothing (or no material) lies there.
    static MaterialPtr Load(std::string_view path);
};
