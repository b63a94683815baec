/*
 * Passes screen reads and capture requests on to the current engine's RenderWorld.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/render/RenderWorld.h"
#include "platform/screen/Screen.h"

std::shared_ptr<Texture> ScreenCapture::CaptureToTexture()
{
    // RGB24 stores alpha as 255, so the capture is opaque whatever alpha the screen held.
    auto texture = Texture::Create(Screen::Width(), Screen::Height(), TextureFormat::RGB24);
    ReadPixels(*texture, 0, 0, texture->Width(), texture->Height());
    return texture;
}

void ScreenCapture::ReadPixels(Texture& into, int x, int y, int width, int height, int destinationX, int destinationY)
{
    RenderWorld::Current().ReadScreen(x, y, width, height, into, destinationX, destinationY);
}

// Only queues the path; the file is written in RenderWorld's AfterGui, so it does not exist yet on
// return.
void ScreenCapture::CaptureToFile(std::string path) { RenderWorld::Current().CaptureToFileAfterGui(std::move(path)); }
