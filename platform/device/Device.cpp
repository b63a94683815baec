/*
 * Answers questions about the machine from values set by hand when there are any, and otherwise
 * asks the system on each call. The setters write into one HandSet shared by the whole process,
 * which ResetForTests empties. Screen size has no system source here, so it comes only from
 * SetScreenSize. The two parsers, MemoryFromMeminfo and LanguageFromLocale, work on the text they
 * are given alone and can be tested without the machine.
 */
#include "platform/device/Device.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

// An empty optional means "ask the system", so a memory size set to 0 by hand still counts as set.
struct HandSet {
    std::optional<int> memoryMB;
    std::optional<SystemLanguage> language;
    int screenWidth = 0;
    int screenHeight = 0;
    std::optional<LocalDateTime> localNow;
};

// Created on first use, so it is ready even for a call made during static initialization.
HandSet& Values()
{
    static HandSet values;
    return values;
}

constexpr int64_t bytesPerMB = 1024 * 1024;

std::optional<int> MemoryFromSystemPages()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 for a value it can't tell.
    if (pages <= 0 || pageSize <= 0) return std::nullopt;
    // Widened before multiplying, because the byte count would overflow where long has 32 bits.
    return static_cast<int>(static_cast<int64_t>(pages) * pageSize / bytesPerMB);
}

// A file that can't be opened gives empty text, in which MemoryFromMeminfo finds nothing, so
// MemorySizeMB moves on to the page count.
std::string ReadFile(const char* path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// ISO 639 codes, two and three letters.
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 30> languageCodes{{
    {"en", SystemLanguage::English},    {"eng", SystemLanguage::English},
    {"fr", SystemLanguage::French},     {"fra", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"deu", SystemLanguage::German},
    {"it", SystemLanguage::Italian},    {"ita", SystemLanguage::Italian},
    {"es", SystemLanguage::Spanish},    {"spa", SystemLanguage::Spanish},
    {"pt", SystemLanguage::Portuguese}, {"por", SystemLanguage::Portuguese},
    {"nl", SystemLanguage::Dutch},      {"nld", SystemLanguage::Dutch},
    {"pl", SystemLanguage::Polish},     {"pol", SystemLanguage::Polish},
    {"ro", SystemLanguage::Romanian},   {"ron", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"rus", SystemLanguage::Russian},
    {"tr", SystemLanguage::Turkish},    {"tur", SystemLanguage::Turkish},
    {"cs", SystemLanguage::Czech},      {"ces", SystemLanguage::Czech},
    {"hu", SystemLanguage::Hungarian},  {"hun", SystemLanguage::Hungarian},
    {"sv", SystemLanguage::Swedish},    {"swe", SystemLanguage::Swedish},
    {"da", SystemLanguage::Danish},     {"dan", SystemLanguage::Danish},
}};

// The result points into the environment's own string, so use it before the environment changes.
std::string_view LocaleFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) return value;
    }
    return {};
}

} // namespace

int Device::MemorySizeMB()
{
    if (Values().memoryMB) return *Values().memoryMB;
    if (auto fromMeminfo = MemoryFromMeminfo(ReadFile("/proc/meminfo"))) return *fromMeminfo;
    // 0 means that neither source gave an answer.
    return MemoryFromSystemPages().value_or(0);
}

void Device::SetMemorySizeMB(int megabytes) { Values().memoryMB = megabytes; }

SystemLanguage Device::Language()
{
    if (Values().language) return *Values().language;
    return LanguageFromLocale(LocaleFromEnvironment());
}

void Device::SetLanguage(SystemLanguage language) { Values().language = language; }

int Device::ScreenWidth() { return Values().screenWidth; }
int Device::ScreenHeight() { return Values().screenHeight; }

void Device::SetScreenSize(int width, int height)
{
    Values().screenWidth = width;
    Values().screenHeight = height;
}

LocalDateTime Device::LocalNow()
{
    if (Values().localNow) return *Values().localNow;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // When the conversion fails, the caller gets the defaults of LocalDateTime, midnight on 1
    // January 1970.
    if (!localtime_r(&now, &local)) return {};
    // tm counts years from 1900 and months from 0: 125 and 0 mean January 2025.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void Device::SetLocalNow(LocalDateTime moment) { Values().localNow = moment; }

void Device::ResetForTests() { Values() = HandSet{}; }

std::optional<int> Device::MemoryFromMeminfo(std::string_view meminfo)
{
    constexpr std::string_view label = "MemTotal:";
    for (size_t start = 0; start < meminfo.size();) {
        // A last line without a newline ends at the end of the text; start then passes the size
        // and the loop stops.
        const size_t end = std::min(meminfo.find('\n', start), meminfo.size());
        std::string_view line = meminfo.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(label)) continue;
        line.remove_prefix(label.size());
        // from_chars doesn't skip blanks, so the padding after the label has to be stepped over
        // first.
        const size_t digits = line.find_first_not_of(" \t");
        if (digits == std::string_view::npos) return std::nullopt;
        int64_t kilobytes = 0;
        // Parsing stops at the first character that is no digit, so the unit is left unread.
        // 8000000 gives 7812 MB, rounded down.
        const auto [rest, error] = std::from_chars(line.data() + digits, line.data() + line.size(), kilobytes);
        if (error != std::errc{} || kilobytes < 0) return std::nullopt;
        // The kernel writes "kB" and means KiB.
        return static_cast<int>(kilobytes * 1024 / bytesPerMB);
    }
    return std::nullopt;
}

SystemLanguage Device::LanguageFromLocale(std::string_view locale)
{
    // "pt_BR@euro" is cut at the underscore to "pt"; with no separator, find_first_of gives npos
    // and the whole name is kept.
    const size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // The whole code must match, so "english" is not taken for "en" and ends as Unknown.
    for (const auto& [known, language] : languageCodes) {
        if (known == code) return language;
    }
    return SystemLanguage::Unknown; // also "C" and "POSIX", which name no language
}
