#pragma once

// What the screen needs from a display: the drawable size, the event pump and the present.
// The headless backend keeps a size and nothing else; the window backend owns SDL and a GL context.
class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;

    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    // Pixels per inch of the display; desktops report a nominal value.
    virtual float Dpi() const { return 96.0f; }
    // True when an OpenGL 3.3 core context is current on the main thread.
    virtual bool HasGlContext() const { return false; }

    virtual void PumpEvents() {}
    // Shows the frame; a positive cap makes the backend wait out the rest of the frame's time.
    virtual void Present(int /*targetFrameRate*/) {}
    // Asks the display for a new size; a window may refuse or round it.
    virtual void RequestSize(int width, int height) = 0;
    virtual void SetKeepAwake(bool /*keepAwake*/) {}
    // Turns the system's text input (input methods, typed-text events) on or off.
    virtual void SetTextInput(bool /*on*/) {}
};
