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

// A moment of the local calendar and clock; month 1 to 12, day 1 to 31.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What the game asks of the machine it runs on: memory, language, screen size and the local time. Each value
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

    // The local date and time: the system clock in the local time zone, or the moment set by hand,
    // which then stands still (a test of a dated event wants that day, not the next one).
    static LocalDateTime LocalNow();
    static void SetLocalNow(LocalDateTime moment);

    // Drops every value set by hand. Tests only.
    static void ResetForTests();

    // MB from the text of /proc/meminfo; none when it has no readable MemTotal line.
    static std::optional<int> MemoryFromMeminfo(std::string_view meminfo);
    // The language of a locale name such as "it_IT.UTF-8", "de" or "pt_BR@euro".
    static SystemLanguage LanguageFromLocale(std::string_view locale);
};
