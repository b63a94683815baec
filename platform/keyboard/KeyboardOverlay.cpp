/*
 * Builds the keyboard's widgets from code: a scaled root, a backdrop that fills it, and a centred
 * box holding the text field and two buttons. Place, Caption and AddButton create the pieces, and
 * Build wires them to the keyboard: the field takes its character limit, and each button gets a
 * handle to it. The returned pointers let the keyboard read the text and remove the overlay when
 * it ends.
 */
#include "platform/keyboard/KeyboardOverlay.h"

#include "platform/engine/SceneObject.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/keyboard/KeyboardButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScaledRoot.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextInput.h"

namespace {

const Color BoxColor{0.16f, 0.17f, 0.2f, 1};
const Color FieldColor{0.94f, 0.94f, 0.94f, 1};
const Color TextColor{0.08f, 0.08f, 0.1f, 1};
const Color OkColor{0.2f, 0.55f, 0.27f, 1};
const Color CancelColor{0.45f, 0.2f, 0.2f, 1};

SceneObject& Child(SceneObject& parent, const char* name)
{
    SceneObject& object = SceneObject::Create(name);
    object.transform().SetParent(&parent.transform(), false);
    return object;
}

// A widget pinned by the same point of itself and of its parent, moved by (x, y) layout pixels
// (y up).
template <class W> W& Place(SceneObject& parent, const char* name, Vector2 corner, float x, float y, int width, int height)
{
    // Corners run from {0, 0} at the top left to {1, 1} at the bottom right, while offsets count
    // upwards. The field's {0.5, 0} with y = -30 therefore sits centred, 30 pixels below the top
    // of the box.
    SceneObject& object = Child(parent, name);
    object.transform().SetLocalPosition({x, y, 0});
    W& widget = object.AddComponent<W>();
    widget.anchor = widget.pivot = corner;
    widget.SetSize(width, height);
    return widget;
}

ui::Label& Caption(SceneObject& parent, const std::string& text, int fontSize, Color color, ui::TextAlignment alignment)
{
    ui::Label& label = Child(parent, "Label").AddComponent<ui::Label>();
    label.fillParent = true;
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    // What is typed is shown as typed: no colour codes.
    label.encoding = false;
    return label;
}

// The name serves both as the object's name and as the caption shown on the button.
void AddButton(Keyboard& keyboard, SceneObject& box, const char* name, Vector2 corner, float x, bool confirms, Color color)
{
    // The offset has to point into the box: up from a bottom corner, down from a top one.
    ui::Sprite& plate = Place<ui::Sprite>(box, name, corner, x, corner.y > 0.5f ? 24.0f : -24.0f, 200, 60);
    plate.color = color;
    plate.Owner().AddComponent<ui::HitBox>();
    // This component only gets the tints; the KeyboardButton added beside it on the same object
    // carries out the click.
    ui::Button& tint = plate.Owner().AddComponent<ui::Button>();
    tint.defaultColor = color;
    tint.hoverColor = color * 1.15f;
    tint.pressedColor = color * 0.8f;
    KeyboardButton& button = plate.Owner().AddComponent<KeyboardButton>();
    button.keyboard = &keyboard;
    button.confirms = confirms;
    Caption(plate.Owner(), name, 28, Color::white, ui::TextAlignment::Center);
}

}  // namespace

KeyboardOverlay KeyboardOverlay::Build(Keyboard& keyboard)
{
    KeyboardOverlay overlay;
    SceneObject& root = Child(keyboard.Owner(), "Overlay");
    ui::ScaledRoot& scaled = root.AddComponent<ui::ScaledRoot>();
    scaled.referenceHeight = 720;
    scaled.referenceWidth = 1280;
    scaled.depth = Depth;

    ui::Sprite& backdrop = Child(root, "Backdrop").AddComponent<ui::Sprite>();
    backdrop.fillParent = true;
    backdrop.color = Color(0, 0, 0, 0.6f);
    // Presses beside the box land here and never reach the screen below.
    backdrop.Owner().AddComponent<ui::HitBox>();

    ui::Sprite& box = Place<ui::Sprite>(root, "Box", {0.5f, 0.5f}, 0, 0, 760, 220);
    box.color = BoxColor;

    // The field covers 30 to 94 pixels from the top of the 220 pixel box and the buttons 136 to
    // 196, so they do not overlap.
    ui::Sprite& field = Place<ui::Sprite>(box.Owner(), "Field", {0.5f, 0}, 0, -30, 700, 64);
    field.color = FieldColor;
    field.Owner().AddComponent<ui::HitBox>();
    ui::TextInput& input = field.Owner().AddComponent<ui::TextInput>();
    input.characterLimit = keyboard.characterLimit;
    ui::Label& shown = Caption(field.Owner(), "", 32, TextColor, ui::TextAlignment::Left);
    // Caption makes the label fill its parent. Here a fixed width of 672 inside the 700 pixel
    // field leaves a margin of 14 on each side.
    shown.fillParent = false;
    shown.anchor = shown.pivot = {0.5f, 0.5f};
    shown.SetSize(672, 64);
    // Ties the input to the label made for its text.
    input.label = &shown;

    AddButton(keyboard, box.Owner(), "Cancel", {0, 1}, 30, false, CancelColor);
    AddButton(keyboard, box.Owner(), "OK", {1, 1}, -30, true, OkColor);

    overlay.root = &root;
    overlay.input = &input;
    return overlay;
}
