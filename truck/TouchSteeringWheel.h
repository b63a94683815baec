#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <memory>

class MainGameplay;
class Texture;

// The steering wheel drawn in the lower left corner for touch steering. For now it holds what the
// drive sets on it; taking the finger, turning and drawing come with the wheel's own work.
class TouchSteeringWheel : public Component {
public:
    Ref<MainGameplay> main;
    bool visible = true;                    // drawn; the wheel steers whether or not it is
    std::shared_ptr<Texture> wheelTexture;  // the picture of the driven truck's brand
};
