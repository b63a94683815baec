#include "platform/ui/Culture.h"

#include <array>

namespace ui {

namespace {

struct LanguageCulture {
    std::string_view language;
    std::string_view culture;
    std::string_view separator;
};

// French groups with a no-break space so that a figure never breaks across lines.
constexpr std::array<LanguageCulture, 5> Cultures{{
    {"English", "en-US", ","},
    {"Italian", "it-IT", "."},
    {"French", "fr-FR", "\u00A0"},
    {"German", "de-DE", "."},
    {"Spanish", "es-ES", "."},
}};

}  // namespace

Culture Culture::ForLanguage(std::string_view language)
{
    for (const LanguageCulture& entry : Cultures) {
        if (entry.language == language) return Culture{std::string(entry.culture), std::string(entry.separator)};
    }
    return Default();
}

}  // namespace ui
