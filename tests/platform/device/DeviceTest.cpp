/*
 * Checks what Device reports about the machine: memory, language, screen size and local time. The
 * parsing is tested on plain strings, and the live values against the kernel, the environment and
 * the system clock. Values set by hand are kept in static state shared by all tests, so the tests
 * that read live values call ResetForTests first.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(DeviceMemoryTest, MeminfoTotalIsReadInMB)
{
    struct Case {
        std::string meminfo;
        // Empty when no total can be read, which is kept apart from a total of 0.
        std::optional<int> megabytes;
    };
    // The file counts in kB, so 3584000 / 1024 gives 3500. The total is found by its label, on
    // whichever line it stands.
    const std::vector<Case> cases{
        {"MemTotal:        3584000 kB\nMemFree:          100000 kB\n", 3500},
        {"MemFree:          100000 kB\nMemTotal:        2764800 kB\n", 2700},
        {"MemTotal:        2764799 kB\n", 2699}, // rounds down: 2699.99 MB is still under 2700
        {"MemTotal: 0 kB\n", 0},
        {"MemAvailable:  9000000 kB\n", std::nullopt},
        {"MemTotal:\n", std::nullopt},
        {"MemTotal: lots\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::MemoryFromMeminfo(c.meminfo), c.megabytes) << c.meminfo;
}

TEST(DeviceMemoryTest, ThisMachineReportsItsPhysicalMemory)
{
    Device::ResetForTests();
    // Widened before multiplying, since pages times page size can exceed a 32-bit long: 1048576
    // pages of 4096 bytes are 4096 MB.
    const long long bySysconf =
        static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / (1024 * 1024);
    const int reported = Device::MemorySizeMB();
    EXPECT_GT(reported, 0);
    // Both come from the kernel's count of usable pages; a container may show less in
    // /proc/meminfo than the host's page count, never more (beyond rounding).
    EXPECT_LE(reported, bySysconf + 2);
}

TEST(DeviceLanguageTest, LocaleNamesGiveTheirLanguage)
{
    struct Case {
        std::string locale;
        SystemLanguage language;
    };
    // Upper or lower case does not matter, and region, encoding and modifier are ignored. The
    // language code must match as a whole: "ita" is Italian, but "itx" is not taken for "it" with
    // a letter more.
    const std::vector<Case> cases{
        {"it_IT.UTF-8", SystemLanguage::Italian}, {"fr_CA", SystemLanguage::French},
        {"de", SystemLanguage::German},           {"es_ES@euro", SystemLanguage::Spanish},
        {"EN_us.utf8", SystemLanguage::English},  {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"C", SystemLanguage::Unknown},           {"POSIX", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},     {"", SystemLanguage::Unknown},
        {"ita", SystemLanguage::Italian},         {"itx_IT", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
}

// Sets the locale variables for one test and puts back what was there.
class LocaleEnvironment {
public:
    // Saves each variable and then removes it, so a test starts with none set, whatever the
    // machine uses.
    LocaleEnvironment()
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // Copied into a string because the pointer from getenv may not outlive the unsetenv
            // below. Null is stored as empty, apart from a variable set to an empty text.
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment()
    {
        for (size_t i = 0; i < std::size(names); ++i) {
            // A variable that did not exist is removed again rather than left empty.
            if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
            else unsetenv(names[i]);
        }
    }
    // Only the variables listed in names are put back afterwards; another one set here would stay
    // changed.
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    static constexpr const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Runs parallel to names: saved[i] is the former value of names[i].
    std::vector<std::optional<std::string>> saved;
};

TEST(DeviceLanguageTest, TheFirstSetLocaleVariableDecides)
{
    Device::ResetForTests();
    LocaleEnvironment environment;
    EXPECT_EQ(Device::Language(), SystemLanguage::Unknown);
    // Variables are added from the weakest to the strongest, so each new one must override those
    // before it. The answer changes without a reset, so the environment is read again on every
    // call.
    environment.Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(Device::Language(), SystemLanguage::German);
    environment.Set("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(Device::Language(), SystemLanguage::French);
    environment.Set("LC_ALL", "");
    EXPECT_EQ(Device::Language(), SystemLanguage::French) << "an empty variable is not set";
    environment.Set("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(Device::Language(), SystemLanguage::Italian);
}

TEST(DeviceTest, ValuesSetByHandWinUntilReset)
{
    Device::ResetForTests();
    LocaleEnvironment environment;
    environment.Set("LANG", "de_DE.UTF-8");
    // The screen size has no live source here: it is 0 until someone sets it.
    EXPECT_EQ(Device::ScreenWidth(), 0);
    EXPECT_EQ(Device::ScreenHeight(), 0);

    Device::SetMemorySizeMB(1); // no real machine has 1 MB
    Device::SetLanguage(SystemLanguage::Portuguese);
    Device::SetScreenSize(1920, 1080);
    EXPECT_EQ(Device::MemorySizeMB(), 1);
    EXPECT_EQ(Device::Language(), SystemLanguage::Portuguese);
    EXPECT_EQ(Device::ScreenWidth(), 1920);
    EXPECT_EQ(Device::ScreenHeight(), 1080);

    Device::ResetForTests();
    // The environment still says German, so the reset uncovers the live value instead of leaving
    // the language unknown.
    EXPECT_EQ(Device::Language(), SystemLanguage::German);
    EXPECT_EQ(Device::ScreenWidth(), 0);
    EXPECT_GT(Device::MemorySizeMB(), 1);
}

TEST(DeviceTest, LocalTimeIsTheSystemClockUntilSetByHand)
{
    Device::ResetForTests();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ASSERT_TRUE(localtime_r(&now, &local));
    const LocalDateTime system = Device::LocalNow();
    // std::tm counts years from 1900 and months from 0, hence the additions.
    EXPECT_EQ(system.year, local.tm_year + 1900);
    EXPECT_EQ(system.month, local.tm_mon + 1) << "months count from 1";
    EXPECT_GE(system.day, 1);
    EXPECT_LE(system.day, 31);

    // Six different values, so two fields mixed up on the way would show below.
    Device::SetLocalNow({2026, 12, 24, 18, 30, 5});
    const LocalDateTime set = Device::LocalNow();
    EXPECT_EQ(set.year, 2026);
    EXPECT_EQ(set.month, 12);
    EXPECT_EQ(set.day, 24);
    EXPECT_EQ(set.hour, 18);
    EXPECT_EQ(set.minute, 30);
    EXPECT_EQ(set.second, 5);

    Device::ResetForTests();
    // After the reset the time comes from the system clock again.
    EXPECT_EQ(Device::LocalNow().year, local.tm_year + 1900);
}

} // namespace
