// Pause, photo mode and screenshots.
#include "career/MainGameplay.h"

void MainGameplay::Pause(bool /*on*/)
{
    // Will stop or resume the drive's clock, sounds and HUD and show the pause menu.
}

void MainGameplay::PhotoMode(bool /*on*/)
{
    // Will switch the free photo camera and its panel.
}

void MainGameplay::TakeScreenshot()
{
    // Will capture the screen into the preview.
}

void MainGameplay::SaveScreenshotToDisk()
{
    // Will store the previewed screenshot as a picture file.
}

Task MainGameplay::UploadPNG()
{
    // Will upload the previewed screenshot to the game's site.
    co_return;
}
