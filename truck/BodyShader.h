#pragma once

#include "platform/engine/Ref.h"
#include "platform/render/Material.h"

#include <string>
#include <vector>

class MeshRenderer;

// The shader of a truck body's paint, by quality tier and truck: the plainest at tier 0 and
// below, the car paint for the older models (ids below 28), the standard lit one for the rest.
// The driven truck and the garage model choose alike.
class BodyShader {
public:
    static constexpr const char* Simple = "Simple/Diffuse";
    static constexpr const char* CarPaint = "Truck/CarPaint";
    static constexpr int CarPaintTruckLimit = 28;

    // For the stored quality tier.
    static std::string For(int truckId);
    static std::string For(int truckId, int qualityTier);

    // Gives a truck copy paint of its own: a copy of the template's material shared with every
    // other copy goes on the renderers that wear the paint, and the frame cover's material is
    // made from it without the body's textures; both take the body shader.
    static void TakeOwnPaint(MaterialPtr& main, MaterialPtr& framecover,
                             const std::vector<Ref<MeshRenderer>>& paintRenderers, int truckId);
};
