#pragma once

#include "platform/engine/Component.h"

#include <array>

// A scene's own per-layer draw distances for the main camera, in place of the quality tier's
// while the object exists.
class LODcam : public Component {
public:
    std::array<float, 32> lodDistances{};

    void OnFrame() override;
};
