/*
 * Checks that the settings store gives back what was put in: values, their types and their exact
 * keys. The tests run once per backend; they write through store and read through Reread, which
 * for the reopened backend closes the store and opens the file again. Defaults passed to the
 * getters differ from the stored values, so a lost key cannot pass for a found one. Messages from
 * the store gather in reports, and a test that ends with one there fails.
 */
#include "platform/store/SettingsStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every value test runs on the in-memory store, on a file store, and on a file
// store that is closed and reopened between writing and reading, so what these
// tests pin also holds across a restart of the game.
enum class Backend { Memory, File, FileReopened };

class SettingsValues : public testing::TestWithParam<Backend> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use store without
    // checking it.
    void SetUp() override
    {
        Open();
        ASSERT_NE(store, nullptr);
    }

    void TearDown() override
    {
        // Ordinary use must never have anything to report.
        EXPECT_TRUE(reports.empty()) << reports.front();
    }

    void Open()
    {
        // Copies the message, because a string_view need not outlive the call.
        StoreReport collect = [this](std::string_view message) { reports.emplace_back(message); };
        store = GetParam() == Backend::Memory ? SettingsStore::OpenInMemory(collect)
                                              : SettingsStore::OpenFile(folder.Path() / "settings.db", collect);
    }

    // Where the values written so far are read back from.
    SettingsStore& Reread()
    {
        if (GetParam() == Backend::FileReopened) {
            // Closed before Open runs: the assignment in there would otherwise open the new store
            // while the old one still held the file.
            store.reset();
            Open();
        }
        // With FileReopened, the next call destroys the store behind this reference, so use it
        // only until then.
        return *store;
    }

    // Members are destroyed in reverse order: first the store, then the reports its callback
    // writes to, then the folder its file lies in.
    TempFolder folder;
    std::vector<std::string> reports;
    std::unique_ptr<SettingsStore> store;
};

INSTANTIATE_TEST_SUITE_P(Backends, SettingsValues,
                         testing::Values(Backend::Memory, Backend::File, Backend::FileReopened),
                         [](const testing::TestParamInfo<Backend>& info) {
                             switch (info.param) {
                             case Backend::Memory: return "Memory";
                             case Backend::File: return "File";
                             case Backend::FileReopened: return "FileReopened";
                             }
                             // Control would get here only with a value outside the enum; without
                             // the return the lambda would end without a result.
                             return "";
                         });

TEST_P(SettingsValues, MissingKeysReadAsTheCallersDefault)
{
    EXPECT_FALSE(store->HasKey("absent"));
    // Without a default from the caller, a missing key reads as zero or as empty text.
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetInt("absent", 42), 42);
    EXPECT_EQ(store->GetFloat("absent"), 0.0f);
    EXPECT_EQ(store->GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("absent"), "");
    EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");
}

TEST_P(SettingsValues, IntsRoundTripAcrossTheWholeRange)
{
    // Both ends of the range are included, and the default 7 used below is not among the values.
    const std::vector<int> values = {0, 1, -1, 1000000, INT_MAX, INT_MIN};
    for (std::size_t i = 0; i < values.size(); ++i)
        store->SetInt("int." + std::to_string(i), values[i]);

    SettingsStore& read = Reread();
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(read.GetInt("int." + std::to_string(i), 7), values[i]) << "value " << values[i];
}

TEST_P(SettingsValues, FloatsRoundTripBitExact)
{
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -3.75f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < values.size(); ++i)
        store->SetFloat("float." + std::to_string(i), values[i]);

    SettingsStore& read = Reread();
    // Compares bits, because == takes -0.0f and 0.0f for equal and would miss a lost sign.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.GetFloat("float." + std::to_string(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(values[i]))
            << "value " << values[i];
}

TEST_P(SettingsValues, NanIsKeptAsAFloat)
{
    // SQLite turns a NaN bound as a double into NULL, so this value needs a test of its own. Only
    // being NaN is checked, not its exact bits.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());

    SettingsStore& read = Reread();
    EXPECT_TRUE(read.HasKey("nan"));
    EXPECT_TRUE(std::isnan(read.GetFloat("nan", 1.0f)));
    // The key exists but holds a float, so reading it as an int still gives the default.
    EXPECT_EQ(read.GetInt("nan", 3), 3);
}

TEST_P(SettingsValues, TextRoundTripsByteForByte)
{
    // The text with a NUL is given its length, 10, because a plain literal would be cut after
    // "nul". The last one is 1,048,576 bytes long.
    const std::vector<std::string> values = {
        "",
        "plain",
        "Ünïcødé Straße, Łódź, Αθήνα, Москва, 東京, 🚚💨",
        std::string("nul\0inside", 10),
        "it's \"quoted\"; DROP TABLE settings; --",
        std::string(1 << 20, 'x'),
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        store->SetString("text." + std::to_string(i), values[i]);

    SettingsStore& read = Reread();
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(read.GetString("text." + std::to_string(i), "default"), values[i]) << "case " << i;
}

TEST_P(SettingsValues, EmptyTextIsAValueNotAMissingKey)
{
    store->SetString("literal", "");
    // SQLite binds a null text pointer as NULL, not as empty text, so this case differs from the
    // literal above.
    store->SetString("view", std::string_view{}); // no data pointer at all

    SettingsStore& read = Reread();
    for (const char* key : {"literal", "view"}) {
        EXPECT_TRUE(read.HasKey(key)) << key;
        EXPECT_EQ(read.GetString(key, "default"), "") << key;
    }
}

// A key holds one type: reading it as any other yields the caller's default.
// Each case first stores a value of another type under the key, so the table
// also shows that a set with a new type replaces the old value and its type.
TEST_P(SettingsValues, ReadingAKeyAsAnotherTypeYieldsTheDefault)
{
    // None of the three defaults is ever stored, so a result shows whether it came from the store.
    constexpr int intDefault = -7;
    constexpr float floatDefault = -7.5f;
    const std::string textDefault = "sentinel";
    // After set, one getter returns the stored value and the other two return their defaults.
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> setBefore;
        std::function<void(SettingsStore&)> set;
        int expectedInt;
        float expectedFloat;
        std::string expectedText;
    };
    // The values invite conversion: 2.0f could pass for the int 2, and the text "5" for a number.
    // The last case replaces a value by another of the same type.
    const std::vector<Case> cases = {
        {"int", [](SettingsStore& s) { s.SetString("key", "old"); }, [](SettingsStore& s) { s.SetInt("key", 5); },
         5, floatDefault, textDefault},
        {"integral float", [](SettingsStore& s) { s.SetInt("key", 2); },
         [](SettingsStore& s) { s.SetFloat("key", 2.0f); }, intDefault, 2.0f, textDefault},
        {"numeric text", [](SettingsStore& s) { s.SetFloat("key", 5.0f); },
         [](SettingsStore& s) { s.SetString("key", "5"); }, intDefault, floatDefault, "5"},
        {"int over int", [](SettingsStore& s) { s.SetInt("key", 1); }, [](SettingsStore& s) { s.SetInt("key", 2); },
         2, floatDefault, textDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one key and one store, so the previous case's entry has to go first.
        store->DeleteAll();
        c.setBefore(*store);
        c.set(*store);

        SettingsStore& read = Reread();
        EXPECT_EQ(read.GetInt("key", intDefault), c.expectedInt);
        EXPECT_EQ(read.GetFloat("key", floatDefault), c.expectedFloat);
        EXPECT_EQ(read.GetString("key", textDefault), c.expectedText);
    }
}

// Keys are bound as data: quotes, SQL, case, NUL bytes and the empty key all
// name distinct entries and none of them reach the SQL text.
TEST_P(SettingsValues, KeysAreExactBytes)
{
    // Pairs that would merge under sloppy handling: "volume" and "Volume" if case were ignored,
    // "x" and "x\0y" if keys were cut at the NUL.
    const std::vector<std::string> keys = {
        "volume", "Volume", "'; DROP TABLE settings; --", "a'b\"c", "", "ключ 鍵", "x", std::string("x\0y", 3),
    };
    // Each key gets its own number, so two keys that shared an entry would show: the later write
    // would replace the earlier number, and "volume" would read 101 instead of 100.
    for (std::size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int>(i) + 100);

    SettingsStore& read = Reread();
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(read.GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
    // The defaults differ, so the two reads agree only if both find the entry of the empty key.
    EXPECT_EQ(read.GetInt(std::string_view{}, -1), read.GetInt("", -2));
}

TEST_P(SettingsValues, DeleteKeyRemovesOnlyThatKey)
{
    store->SetInt("gone", 1);
    store->SetString("kept", "yes");
    store->DeleteKey("gone");
    // Deleting a key that was never set is allowed and, as TearDown checks, reports nothing.
    store->DeleteKey("never set");

    SettingsStore& read = Reread();
    EXPECT_FALSE(read.HasKey("gone"));
    EXPECT_EQ(read.GetInt("gone", -1), -1);
    EXPECT_TRUE(read.HasKey("kept"));
    EXPECT_EQ(read.GetString("kept"), "yes");
}

TEST_P(SettingsValues, DeleteAllEmptiesTheStoreWhichStaysUsable)
{
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "3");
    store->DeleteAll();

    SettingsStore& read = Reread();
    for (const char* key : {"a", "b", "c"})
        EXPECT_FALSE(read.HasKey(key)) << key;

    // Written through the store as it was reread, then read back through one more Reread, so the
    // emptied file has to accept and keep new values.
    read.SetInt("a", 4);
    EXPECT_EQ(Reread().GetInt("a"), 4);
}

} // namespace
