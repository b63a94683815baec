#include "platform/ui/FloatingLabel.h"

#include "platform/engine/ComponentType.h"
#include "platform/screen/Screen.h"

namespace ui {

bool FloatingLabel::PrepareForLayout()
{
    Label::PrepareForLayout();
    pinned_.reset();
    const Camera* view = camera ? camera.Get() : Camera::Main();
    const SceneObject* followed = target.Get();
    if (!view || !followed) return false;
    const Vector3 screen = view->WorldToScreenPoint(followed->transform().Position() + worldOffset);
    if (screen.z <= 0) return false;
    // The camera counts from the bottom of the screen, the UI from the top.
    pinned_ = Vector2{screen.x, static_cast<float>(Screen::Height()) - screen.y};
    return true;
}

}  // namespace ui

REGISTER_COMPONENT_DERIVED(ui::FloatingLabel, ui::Label, FIELD(target), FIELD(worldOffset), FIELD(camera))
