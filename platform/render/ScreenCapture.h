#pragma once

#include "platform/render/Texture.h"

#include <memory>
#include <string>

// Reading back what was drawn. The frame is complete once the GUI pass is drawn and stays
// readable until the screen presents at the end of the frame, so read from an end-of-frame wait.
class ScreenCapture {
public:
    // The whole screen as a new texture of the screen's size.
    static std::shared_ptr<Texture> CaptureToTexture();
    // Copies the screen rectangle (pixels from the lower left) into the texture at the destination.
    static void ReadPixels(Texture& into, int x, int y, int width, int height, int destinationX = 0,
                           int destinationY = 0);
    // Writes this frame, GUI included, to a PNG file once the GUI pass is drawn.
    static void CaptureToFile(std::string path);
};
