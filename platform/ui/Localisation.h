#pragma once

#include "platform/engine/EngineModule.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The table of the player's texts by key, one column per language, and the current language.
// Files are CSV: a header row "KEY,English,Italian,French,German,Spanish" (any order, any
// subset of languages), then one row per key. "\n" in a cell stands for a line break. The table
// of the content folder "lang" (every .csv in it, in name order) loads on first use unless texts
// were loaded by hand before. The toolkit never stores the language: the game does.
class Localisation final : public EngineModule {
public:
    static constexpr std::string_view DefaultLanguage = "English";
    static constexpr std::array<std::string_view, 5> KnownLanguages{"English", "Italian", "French", "German", "Spanish"};

    static Localisation& Current();

    // Adds the rows of a file or a text to the table; a key seen again takes the later texts.
    bool LoadFile(const std::filesystem::path& path, std::string& error);
    bool LoadText(std::string_view csv, std::string& error);
    void Clear();

    // The current language's text; a missing key gives the key itself, and an empty cell the
    // first language's text.
    std::string Get(std::string_view key);
    bool Has(std::string_view key);

    const std::string& Language() const { return language_; }
    // A known language or a column of the table; anything else is refused and changes nothing.
    bool SetLanguage(std::string_view name);
    std::vector<std::string> Languages();

    // Grows whenever the language or the table changes, so labels know to look their keys up again.
    std::uint64_t Version() const { return version_; }

private:
    void EnsureContentLoaded();
    void LoadContentFolder();
    size_t ColumnOf(std::string_view language);

    std::vector<std::string> columns_;
    std::map<std::string, std::vector<std::string>, std::less<>> rows_;
    std::string language_{DefaultLanguage};
    std::uint64_t version_ = 1;
    bool contentTried_ = false;
};

}  // namespace ui
