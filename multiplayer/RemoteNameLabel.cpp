/*
 * Copies the label template, ties the copy to the truck and stores its label in truck.hud_text,
 * while the caller gets the copy's root.
 */
#include "multiplayer/RemoteNameLabel.h"

#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/FloatingLabel.h"

SceneObject* MakeRemoteNameLabel(const SceneObject& labelTemplate, SceneObject* parent, VehicleMultiplayer& truck,
                                 const std::string& name, int fontSize)
{
    SceneObject* copy = Instantiate(labelTemplate, {}, Quaternion::Identity(), parent ? &parent->transform() : nullptr);
    if (!copy) return nullptr;
    copy->name = "Name " + name;
    // Activated explicitly, so the name shows even when the template itself is kept inactive.
    copy->SetActive(true);
    ui::FloatingLabel* label = copy->GetComponentInChildren<ui::FloatingLabel>(true);
    if (!label) {
        Log::Error("remote truck: the name label template holds no floating label");
        // The copy is already made by now, so returning without this would leave it behind with
        // nobody holding it.
        Destroy(copy);
        return nullptr;
    }
    // A truck without a label anchor is followed by its own object.
    label->target = truck.hud_text_pos ? truck.hud_text_pos.Get() : &truck.Owner();
    label->fontSize = fontSize;
    label->color = Color::white;
    // Shown for the truck's whole stay: it goes with the truck.
    label->text = name;
    truck.hud_text = label;
    return copy;
}
