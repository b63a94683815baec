#pragma once

#include "platform/render/RenderBackend.h"

#include <cstddef>

// Draws nothing. The screen reads as the colour the last screen camera cleared to, so captures
// have the right size and a plausible content; counts what it was given for tests.
class HeadlessRenderBackend final : public RenderBackend {
public:
    void BeginFrame(int screenWidth, int screenHeight, int windowWidth, int windowHeight) override;
    void DrawCamera(const CameraView& view) override;
    void DrawScreenQuads(std::span<const ScreenQuad> quads) override;
    void ReadScreen(int x, int y, int width, int height, Texture& into, int destinationX, int destinationY) override;

    size_t QuadsThisFrame() const { return quads_; }
    Color ScreenColor() const { return screenColor_; }

private:
    int width_ = 1;
    int height_ = 1;
    Color screenColor_ = Color::black;
    size_t quads_ = 0;
};
