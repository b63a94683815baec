#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>

class TextMesh;

// The number-plate part of a truck: writes the plate's text into its text mesh.
class NamePlatePart : public Component {
public:
    Ref<TextMesh> textmesh;

    void SetText(std::string txt);
};
