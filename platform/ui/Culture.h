#pragma once

#include <string>
#include <string_view>

namespace ui {

// How numbers read for the player: the thousands separator of the culture that goes with the
// current language. English keeps en-US grouping, which is also what an unknown language gets.
struct Culture {
    std::string name = "en-US";
    std::string groupSeparator = ",";  // UTF-8

    static Culture ForLanguage(std::string_view language);
    static Culture Default() { return {}; }
};

}  // namespace ui
