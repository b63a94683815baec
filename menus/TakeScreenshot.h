#pragma once

#include "platform/engine/Component.h"

#include <filesystem>

// A tester's key: F9 saves the screen as "screenshot<n>.png" in the game's data folder, beside
// the photo mode's pictures. Only with the test keys switched on.
class TakeScreenshot : public Component {
public:
    int screenshotCount = 0;

    void OnFrame() override;
    // The first "screenshot<n>.png" from the count on that names no file; the count stays there.
    std::filesystem::path NextFreePath(const std::filesystem::path& folder);
};
