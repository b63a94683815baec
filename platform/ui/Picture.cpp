/*
 * Emits one rectangle command carrying the texture, starting from what MakeCommand fills in.
 */
#include "platform/ui/Picture.h"

#include "platform/engine/ComponentType.h"

namespace ui {

void Picture::AppendDrawCommands(DrawList& out) const
{
    if (!texture) return;
    DrawCommand command = MakeCommand(DrawKind::Rectangle);
    command.texture = texture;
    out.push_back(std::move(command));
}

}  // namespace ui

REGISTER_COMPONENT_DERIVED(ui::Picture, ui::Widget)
