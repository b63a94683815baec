/*
 * Fetches the asset through Resources and passes on its material pointer, null when no asset comes
 * back.
 */
#include "platform/render/MaterialAsset.h"

#include "platform/resources/Resources.h"

REGISTER_ASSET(MaterialAsset, FIELD(material))

MaterialPtr MaterialAsset::Load(std::string_view path)
{
    const auto* asset = Resources::Load<MaterialAsset>(path);
    return asset ? asset->material : nullptr;
}
