#pragma once

#include "platform/math/Vector2.h"

// The game's view of the screen of the current engine.
class Screen {
public:
    // The rendering size in pixels (the set resolution, else the window's).
    static int Width();
    static int Height();
    static int WindowWidth();
    static int WindowHeight();
    static float Dpi();
    // Renders at width x height, scaled to the window; the game lowers it on slow machines.
    static void SetResolution(int width, int height);
    static float ResolutionScale();
    // Input counts window pixels; this is the same point in rendering pixels, from the same corner.
    static Vector2 WindowToRendering(Vector2 windowPixels);

    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Keeps the display from sleeping; desktops never sleep on their own, so it is only state there.
    static bool KeepAwake();
    static void SetKeepAwake(bool keepAwake);
    // The system's text input (typed-text events, input methods), on while a text is being typed.
    static bool TextInputActive();
    static void SetTextInputActive(bool on);
};
