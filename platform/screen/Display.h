#pragma once

#include <string>

struct WindowOptions {
    std::string title = "Truck Career";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // A hidden window still renders; tests and captures use one.
    bool hidden = false;
    bool vsync = false;
    // Multisampling of the window's back buffer, 0 for none.
    int antialiasingSamples = 0;
};

// The one place the app chooses how it shows frames: a window when a display and an OpenGL 3.3
// context can be had, headless otherwise. Both act on the current engine's screen.

// True in a build with the window backends.
bool WindowBackendBuilt();
// Opens the window and its GL context; on failure logs why, keeps the screen headless and returns false.
bool OpenWindow(const WindowOptions& options);
// Replaces the screen with a headless one of this size (closing a window if one was open).
void UseHeadlessScreen(int width, int height);
bool HasWindow();
