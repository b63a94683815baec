#pragma once

class Keyboard;
class SceneObject;
namespace ui {
class TextInput;
}

// What the keyboard shows: a dimmed screen that keeps presses from the UI below, a box with the
// one-line text and OK and Cancel, laid out for 1280 x 720 and scaled to the screen.
struct KeyboardOverlay {
    // Above every other UI panel.
    static constexpr int Depth = 1000000;

    SceneObject* root = nullptr;
    ui::TextInput* input = nullptr;

    // Builds it under the keyboard's object.
    static KeyboardOverlay Build(Keyboard& keyboard);
};
