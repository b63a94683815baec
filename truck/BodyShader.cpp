#include "truck/BodyShader.h"

#include "career/Level.h"
#include "platform/render/Material.h"

std::string BodyShader::For(int truckId) { return For(truckId, Level::GetDeviceRange()); }

std::string BodyShader::For(int truckId, int qualityTier)
{
    if (qualityTier <= 0) return Simple;
    return truckId < CarPaintTruckLimit ? CarPaint : std::string(Material::DefaultShader);
}
