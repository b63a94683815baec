#pragma once

#include "platform/screen/ScreenBackend.h"

// A screen with a size and no pixels, for tests, CI and servers.
class HeadlessScreen final : public ScreenBackend {
public:
    HeadlessScreen(int width, int height) : width_(width), height_(height) {}

    int DrawableWidth() const override { return width_; }
    int DrawableHeight() const override { return height_; }
    void RequestSize(int width, int height) override;

private:
    int width_;
    int height_;
};
