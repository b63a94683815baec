/*
 * Registers enabled widgets with the UI system for layout, and uses the last pass's results to
 * tell whether a widget shows and to fill its draw commands.
 */
#include "platform/ui/Widget.h"

#include "platform/engine/ComponentType.h"
#include "platform/ui/UiSystem.h"

namespace ui {

bool Widget::Shown() const
{
    // A widget the latest pass left out still holds its old rectangle, so the pass numbers must
    // match.
    return IsActiveAndEnabled() && layout_.pass != 0 && layout_.pass == UiSystem::Current().LayoutPassNumber();
}

void Widget::OnEnable() { UiSystem::Current().Add(*this); }

void Widget::OnDisable() { UiSystem::Current().Remove(*this); }

DrawCommand Widget::MakeCommand(DrawKind kind) const
{
    DrawCommand command;
    command.kind = kind;
    command.rect = layout_.rect;
    command.clip = layout_.clip;
    command.color = FinalColor();
    command.source = Id();
    return command;
}

}  // namespace ui

REGISTER_COMPONENT(ui::Widget, FIELD(depth), FIELD(color), FIELD(alpha), FIELD(width), FIELD(height), FIELD(pivot),
                   FIELD(anchor), FIELD(fillParent))
