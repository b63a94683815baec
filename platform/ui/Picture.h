#pragma once

#include "platform/render/Texture.h"
#include "platform/ui/Widget.h"

#include <memory>

namespace ui {

// A texture set at run time (a downloaded image, a camera's picture) stretched over the
// rectangle and tinted; with none it draws nothing.
class Picture : public Widget {
public:
    std::shared_ptr<Texture> texture;

    void AppendDrawCommands(DrawList& out) const override;
};

}  // namespace ui
