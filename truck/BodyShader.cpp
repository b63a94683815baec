#include "truck/BodyShader.h"

#include "career/Level.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

std::string BodyShader::For(int truckId) { return For(truckId, Level::GetDeviceRange()); }

std::string BodyShader::For(int truckId, int qualityTier)
{
    if (qualityTier <= 0) return Simple;
    return truckId < CarPaintTruckLimit ? CarPaint : std::string(Material::DefaultShader);
}

void BodyShader::TakeOwnPaint(MaterialPtr& main, MaterialPtr& framecover,
                              const std::vector<Ref<MeshRenderer>>& paintRenderers, int truckId)
{
    if (!main) return;
    // Painting the shared one would repaint the template and show on no renderer of this copy.
    main = std::make_shared<Material>(*main);
    for (const Ref<MeshRenderer>& renderer : paintRenderers) {
        if (renderer) renderer->SetSharedMaterial(0, main);
    }
    // The frame cover shows the plain paint colour, without the body's textures.
    framecover = std::make_shared<Material>(*main);
    framecover->SetTexture("_MainTex", nullptr);
    framecover->SetTexture("_NormalMap", nullptr);
    const std::string shader = For(truckId);
    main->shader = shader;
    framecover->shader = shader;
}
