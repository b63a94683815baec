/*
 * Stands in for a drawing backend by tracking one screen colour and a quad count. BeginFrame
 * resets both, DrawCamera replaces the colour or fills the view's target texture, and ReadScreen
 * copies the colour out.
 */
#include "platform/render/HeadlessRenderBackend.h"

#include "platform/render/Camera.h"

void HeadlessRenderBackend::BeginFrame(int screenWidth, int screenHeight, int, int)
{
    width_ = screenWidth;
    height_ = screenHeight;
    screenColor_ = Color::black;
    quads_ = 0;
}

void HeadlessRenderBackend::DrawCamera(const CameraView& view)
{
    // Drawing no sky, the headless screen shows the sky camera's background colour.
    const CameraClear clear = view.camera->clearFlags;
    if (clear != CameraClear::SolidColor && clear != CameraClear::Sky) return;
    if (view.target) {
        view.target->Fill(view.camera->backgroundColor);
        view.target->Apply();
    } else {
        screenColor_ = view.camera->backgroundColor;
    }
}

void HeadlessRenderBackend::DrawScreenQuads(std::span<const ScreenQuad> quads) { quads_ += quads.size(); }

void HeadlessRenderBackend::ReadScreen(int x, int y, int width, int height, Texture& into, int destinationX,
                                       int destinationY)
{
    // Pixels off the screen are skipped and keep their old value in the destination: with x = -2
    // and width 5, only columns 2 to 4 are written, if the screen is wide enough.
    for (int row = 0; row < height; ++row) {
        if (y + row < 0 || y + row >= height_) continue;
        for (int column = 0; column < width; ++column) {
            if (x + column < 0 || x + column >= width_) continue;
            into.SetPixel(destinationX + column, destinationY + row, screenColor_);
        }
    }
}
