#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

// The glare of a bright light (the sun) seen by the camera; the game switches it with the
// component's enabled flag. The renderer keeps it as state and does not draw it yet.
class LensFlare final : public Component {
public:
    float brightness = 1.0f;
    Color color = Color::white;
    float fadeSpeed = 3.0f;
};
