/*
 * Copies its distances into the main camera every frame, so a main camera that appears later gets
 * them too.
 */
#include "traffic/LODcam.h"

#include "platform/engine/ComponentType.h"
#include "platform/render/Camera.h"

#include <algorithm>

REGISTER_COMPONENT(LODcam, FIELD(lodDistances))

void LODcam::OnFrame()
{
    Camera* camera = Camera::Main();
    if (!camera) return;
    const size_t count = std::min(lodDistances.size(), camera->layerCullDistances.size());
    std::copy_n(lodDistances.begin(), count, camera->layerCullDistances.begin());
}
