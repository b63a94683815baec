/*
 * Shows a coloured message on a HUD label and hides the label from the per-frame check once its
 * time is up.
 */
#include "career/Popup.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"

REGISTER_COMPONENT(Popup, FIELD(last_update), FIELD(showtext), FIELD(txt_popup))

void Popup::PopupText(const std::string& t, float red, float green, float blue, float alpha)
{
    if (!txt_popup) return;
    txt_popup->text = t;
    txt_popup->color = Color{red, green, blue, alpha};
    txt_popup->Owner().SetActive(true);
    // Restamped on each call: a message sent at 10 s and replaced at 12 s hides after 15 s, not
    // 13.
    last_update = Clock::Time();
    showtext = true;
}

// On the frame clock, so a message outlasts the single-player pause.
void Popup::OnLateFrame()
{
    if (!showtext || Clock::Time() - last_update <= ShowSeconds) return;
    if (txt_popup) txt_popup->Owner().SetActive(false);
    showtext = false;
}
