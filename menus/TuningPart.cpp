/*
 * Shows the price and paint colour of one tuning option and hands presses to the pause menu. A
 * press does not change the chosen state itself; Activate and Deactivate set it together with the
 * checkbox.
 */
#include "menus/TuningPart.h"

#include "menus/PauseMenu.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "truck/VehiclePaints.h"

REGISTER_COMPONENT(TuningPart, FIELD(group_id), FIELD(part_id), FIELD(price), FIELD(price_val), FIELD(nameplatetext),
                   FIELD(active), FIELD(checkbox_on), FIELD(paint_texture))

void TuningPart::OnCreate() { pause_menu = SceneObject::FindFirst<PauseMenu>(); }

void TuningPart::OnEnable()
{
    ShowPrice();
    if (paint_texture) paint_texture->SetTint(VehiclePaints::GetColorByID(part_id));
}

void TuningPart::ShowPrice()
{
    if (price_val) price_val->text = std::to_string(price) + " €";
}

void TuningPart::Activate()
{
    active = true;
    if (checkbox_on) checkbox_on->SetActive(true);
}

void TuningPart::Deactivate()
{
    active = false;
    if (checkbox_on) checkbox_on->SetActive(false);
}

void TuningPart::OnPress(bool isDown)
{
    // Acts on release only, and not at all if OnCreate found no pause menu.
    if (isDown || !pause_menu) return;
    // Pressing a chosen option sends part -1 at price 0, which takes the part off.
    if (active)
        pause_menu->SetTuning(group_id, -1, 0);
    else
        pause_menu->SetTuning(group_id, part_id, price);
}
