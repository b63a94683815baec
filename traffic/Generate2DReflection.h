#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>

// A shiny surface's reflection: the material reflects a fixed cube map. The live cube map the
// mobile builds may render each frame is never made on the desktop, which this game runs on.
class Generate2DReflection : public Component {
public:
    bool useRealtimeReflection = false;
    int textureSize = 128;
    uint32_t mask = 1u << 0; // layer 0 only
    MaterialPtr reflectingMaterial;
    std::shared_ptr<Texture> staticCubemap;

    void OnStart() override;
};
