#pragma once

// A test with a real OpenGL window that no one sees: SDL's offscreen driver gives a GL context
// without an X server (xvfb-run may override it). Skips when no context can be had. Frames are
// captured to PNG and read back; WINDOW_TEST_KEEP=<folder> keeps each test's last picture.

#include "platform/engine/Engine.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture.h"
#include "platform/screen/Display.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class OffscreenWindowTest : public ::testing::Test {
protected:
    OffscreenWindowTest(std::string pictureName, int width, int height)
        : pictureName_(std::move(pictureName)), width_(width), height_(height),
          // ctest runs every test in a process of its own, in parallel: one file per process.
          capturePath_(std::filesystem::temp_directory_path() /
                       (pictureName_ + "-" + std::to_string(::getpid()) + ".png"))
    {
    }

    // True when the window is open; a test's SetUp returns (skipped) otherwise.
    bool OpenOffscreenWindow()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine = std::make_unique<Engine>();
        WindowOptions options;
        options.width = width_;
        options.height = height_;
        options.hidden = true;
        return OpenWindow(options);
    }

    void TearDown() override
    {
        engine.reset();
        if (const char* keep = std::getenv("WINDOW_TEST_KEEP"); keep && std::filesystem::exists(capturePath_)) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::filesystem::copy_file(capturePath_, std::filesystem::path(keep) / (pictureName_ + "_" + test->name() + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::filesystem::remove(capturePath_);
    }

    // Runs one frame and returns what it showed.
    std::shared_ptr<Texture> CaptureFrame()
    {
        std::filesystem::remove(capturePath_);
        ScreenCapture::CaptureToFile(capturePath_.string());
        engine->RunFrame();
        return Texture::LoadFile(capturePath_.string());
    }

    std::unique_ptr<Engine> engine;

private:
    std::string pictureName_;
    int width_;
    int height_;
    std::filesystem::path capturePath_;
};
