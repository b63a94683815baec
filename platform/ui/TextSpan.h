#pragma once

#include "platform/math/Color.h"

#include <string>

namespace ui {

// A run of text in one colour, as a label's inline colour codes cut it.
struct TextSpan {
    std::string text;  // UTF-8, may hold line breaks
    Color color = Color::white;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

}  // namespace ui
