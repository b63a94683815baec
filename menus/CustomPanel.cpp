/*
 * Eases a panel's scale and alpha towards open or closed a little each frame. Open and Close move
 * nothing themselves: they set one direction flag and clear the other, so the last call wins even
 * halfway through. OnFrame then takes the steps, and once the scale is near its goal it snaps both
 * values and drops the flag.
 */
#include "menus/CustomPanel.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Panel.h"

REGISTER_COMPONENT(CustomPanel, FIELD(anim_speed), FIELD(animate_close), FIELD(animate_open))

namespace {

constexpr float OpenedAtScale = 0.99f;
constexpr float ClosedAtScale = 0.2f;

} // namespace

void CustomPanel::OnCreate() { FindPanel(); }

void CustomPanel::FindPanel()
{
    if (!panel) panel = Owner().GetComponent<ui::Panel>();
}

void CustomPanel::Initiate()
{
    // MainMenu calls this from its own OnCreate, so it does not count on this component's OnCreate
    // having run first.
    FindPanel();
    transform().SetLocalScale(Vector3::zero);
    if (panel) panel->alpha = 0;
}

void CustomPanel::Open()
{
    Owner().SetActive(true);
    animate_close = false;
    animate_open = true;
}

void CustomPanel::Close()
{
    animate_close = true;
    animate_open = false;
}

void CustomPanel::OnFrame()
{
    const float step = Clock::Delta() * anim_speed;
    if (animate_open) StepOpening(step);
    else if (animate_close) StepClosing(step);
}

void CustomPanel::StepOpening(float step)
{
    Transform& own = transform();
    own.SetLocalScale(Vector3::Lerp(own.LocalScale(), Vector3::one, step));
    if (panel) panel->alpha = Math::Lerp(panel->alpha, 1.0f, step);
    if (own.LocalScale().x >= OpenedAtScale) {
        if (panel) panel->alpha = 1;
        own.SetLocalScale(Vector3::one);
        animate_open = false;
    }
}

void CustomPanel::StepClosing(float step)
{
    Transform& own = transform();
    // Closing shrinks twice as fast as it fades, so the panel is out of the way early.
    own.SetLocalScale(Vector3::Lerp(own.LocalScale(), Vector3::zero, 2 * step));
    if (panel) panel->alpha = Math::Lerp(panel->alpha, 0.0f, step);
    // At 0.02 s a frame and speed 3.5 the step is 0.07, so each frame keeps 0.86 of the scale and
    // 0.93 of the alpha. The 11th frame brings the scale to 0.19 and ends the closing, with alpha
    // still near 0.45 before the snap.
    if (own.LocalScale().x <= ClosedAtScale) {
        if (panel) panel->alpha = 0;
        own.SetLocalScale(Vector3::zero);
        animate_close = false;
    }
}
