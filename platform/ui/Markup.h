#pragma once

#include "platform/math/Color.h"
#include "platform/ui/TextSpan.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The inline codes of label texts. "[F63A3A]" (or "[F63A3A80]" with alpha) colours what follows,
// "[-]" goes back to the colour before it; style codes ("[b]", "[i]", "[u]", "[s]", "[sub]",
// "[sup]", "[c]", "[url=...]" and their closing "[/...]") are accepted and not drawn. Anything
// else in brackets is plain text.
class Markup {
public:
    // Length of the code that starts at the position, or 0 when there is none.
    static size_t CodeLengthAt(std::string_view text, size_t position);
    // The text with every code taken out, as typed names and chat lines are kept.
    static std::string Strip(std::string_view text);
    // The text cut into runs of one colour; a code sets red, green and blue and multiplies the
    // base alpha by its own.
    static std::vector<TextSpan> Parse(std::string_view text, Color base);
};

}  // namespace ui
