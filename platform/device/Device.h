#pragma once

#include <optional>
#include <string_view>

// The languages a device may report. The game only tells a few apart; the rest exist so that
// "the system is in Portuguese" can be said and is not mistaken for "unknown".
enum class SystemLanguage {
    Unknown,
    English,
    French,
    German,
    Italian,
    Spanish,
    Portuguese,
    Dutch,
    Polish,
    Romanian,
    Russian,
    Turkish,
    Czech,
    Hungarian,
    Swedish,
    Danish,
};

// What the game asks of the machine it runs on: memory, language and screen size. Each value
// can be set by hand, which the app does for the screen and tests do to stand in for a phone.
class Device {
public:
    Device() = delete;

    // Physical memory in MB: MemTotal of /proc/meminfo, else the page count times the page size.
    static int MemorySizeMB();
    static void SetMemorySizeMB(int megabytes);

    // From the locale environment: LC_ALL, then LC_MESSAGES, then LANG; the first that is set
    // and not empty decides, as for every other program.
    static SystemLanguage Language();
    static void SetLanguage(SystemLanguage language);

    // The screen in pixels; 0 until the screen layer (or a test) sets it.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    // Drops every value set by hand. Tests only.
    static void ResetForTests();

    // MB from the text of /proc/meminfo; none when it has no readable MemTotal line.
    static std::optional<int> MemoryFromMeminfo(std::string_view meminfo);
    // The language of a locale name such as "it_IT.UTF-8", "de" or "pt_BR@euro".
    static SystemLanguage LanguageFromLocale(std::string_view locale);
};
