/*
 * Applies a requested size at once, raising each side to at least 1.
 */
#include "platform/screen/HeadlessScreen.h"

#include <algorithm>

void HeadlessScreen::RequestSize(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}
