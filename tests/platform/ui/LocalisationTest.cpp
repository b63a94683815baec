/*
 * Checks the table of translated texts, the labels that read from it and the CSV reader beneath
 * it. The fixture loads a file of five languages before each of its tests; lookups then go to the
 * current language, next to English and last to the key itself. Labels with a key fetch their text
 * while a frame runs, so those tests run one after each change. The last test fills the table from
 * the content folders instead.
 */
#include "UiTestSupport.h"

#include "platform/resources/ContentRoots.h"
#include "platform/ui/CsvReader.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using ui::Localisation;

class LocalisationTest : public UiTest {
protected:
    Localisation& table = Localisation::Current();

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(table.LoadFile(GAME_FIXTURES_DIR "/ui/strings.csv", error)) << error;
    }
};

TEST_F(LocalisationTest, LooksKeysUpInTheCurrentLanguage)
{
    EXPECT_EQ(table.Language(), "English");
    const std::vector<std::string> languages{"English", "Italian", "French", "German", "Spanish"};
    EXPECT_EQ(table.Languages(), languages);

    struct Case {
        const char* language;
        const char* level;
        const char* veryLow;
        const char* greeting;
    };
    const Case cases[] = {
        {"English", "Level", "Very low", "Hello, driver"},  {"Italian", "Livello", "Molto basso", "Ciao, autista"},
        {"French", "Niveau", "Très bas", "Bonjour, chauffeur"}, {"German", "Stufe", "Sehr niedrig", "Hallo, Fahrer"},
        {"Spanish", "Nivel", "Muy bajo", "Hola, conductor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(table.SetLanguage(c.language));
        EXPECT_EQ(table.Language(), c.language);
        EXPECT_EQ(table.Get("Level"), c.level);
        EXPECT_EQ(table.Get("VeryLow"), c.veryLow);
        EXPECT_EQ(table.Get("Greeting"), c.greeting);
    }
}

TEST_F(LocalisationTest, FallsBackToTheKeyAndToEnglishForEmptyCells)
{
    EXPECT_EQ(table.Get("NoSuchKey"), "NoSuchKey");
    EXPECT_FALSE(table.Has("NoSuchKey"));
    ASSERT_TRUE(table.SetLanguage("French"));
    EXPECT_EQ(table.Get("Quoted"), "Say \"go\"");  // the French cell is empty
    EXPECT_EQ(table.Get("NoSuchKey"), "NoSuchKey");
    ASSERT_TRUE(table.SetLanguage("German"));
    EXPECT_EQ(table.Get("Quoted"), "Sag \"los\"");
}

TEST_F(LocalisationTest, CellsKeepQuotedLineBreaksAndTurnBackslashNIntoOne)
{
    // The first text has a backslash and an n in its cell, turned into a line break; the second
    // has a real break within quotes, kept with its carriage return.
    EXPECT_EQ(table.Get("TwoLines"), "First\nSecond");
    EXPECT_EQ(table.Get("Multi"), "line one\r\nline two");
    ASSERT_TRUE(table.SetLanguage("Italian"));
    EXPECT_EQ(table.Get("Multi"), "riga");
}

TEST_F(LocalisationTest, RefusesALanguageItDoesNotKnow)
{
    ASSERT_TRUE(table.SetLanguage("Italian"));
    // The version must stay the same when a language is refused, as nothing has changed. Names
    // match by exact case, so "italian" is refused too.
    const auto version = table.Version();
    EXPECT_FALSE(table.SetLanguage("Klingon"));
    EXPECT_FALSE(table.SetLanguage("italian"));
    EXPECT_EQ(table.Language(), "Italian");
    EXPECT_EQ(table.Version(), version);
}

TEST_F(LocalisationTest, ALaterFileAddsKeysAndOverridesTheTextsItGives)
{
    std::string error;
    ASSERT_TRUE(table.LoadFile(GAME_FIXTURES_DIR "/ui/extra.csv", error)) << error;
    ASSERT_TRUE(table.SetLanguage("German"));
    // The later file replaces the texts it gives; Greeting below still has its text from the first
    // file.
    EXPECT_EQ(table.Get("Level"), "Level (neu)");
    EXPECT_EQ(table.Get("Brake"), "Bremse");
    ASSERT_TRUE(table.SetLanguage("Spanish"));
    EXPECT_EQ(table.Get("Brake"), "Brake");
    EXPECT_EQ(table.Get("Greeting"), "Hola, conductor");
}

TEST_F(LocalisationTest, AnUnclosedQuoteIsAnErrorAndKeepsTheTable)
{
    std::string error;
    EXPECT_FALSE(table.LoadText("KEY,English\nBroken,\"never closed\n", error));
    EXPECT_NE(error.find("never closed"), std::string::npos);
    // A failed load leaves the earlier table in place.
    EXPECT_EQ(table.Get("Level"), "Level");
    EXPECT_FALSE(table.LoadFile("/no/such/file.csv", error));
}

TEST_F(LocalisationTest, LabelsWithAKeyFollowTheLanguage)
{
    ui::Label& label = Make<ui::Label>("level", 0, 0, 200, 40);
    label.key = "Level";
    // Its text equals a key, but without a key of its own the label is left alone when the
    // language changes.
    ui::Label& plain = Make<ui::Label>("plain", 0, 50, 200, 40);
    plain.text = "Level";
    engine.RunFrame();
    EXPECT_EQ(label.text, "Level");

    ASSERT_TRUE(table.SetLanguage("Spanish"));
    engine.RunFrame();
    EXPECT_EQ(label.text, "Nivel");
    EXPECT_EQ(plain.text, "Level");

    // A new key is picked up at the next frame, without a change of language.
    label.key = "Greeting";
    engine.RunFrame();
    EXPECT_EQ(label.text, "Hola, conductor");

    // A hidden label catches up when it is shown again.
    label.Owner().SetActive(false);
    ASSERT_TRUE(table.SetLanguage("German"));
    engine.RunFrame();
    label.Owner().SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(label.text, "Hallo, Fahrer");
}

TEST(CsvReaderTest, ReadsQuotedFieldsLineEndingsAndSkipsBlankLines)
{
    std::vector<ui::CsvReader::Row> rows;
    std::string error;
    // The leading byte order mark is dropped. The literal is split after it because the a that
    // follows would be read as another hex digit of \xBF. Doubled quotes inside a quoted field
    // stand for one, an empty first field is kept, and the last row needs no line end.
    ASSERT_TRUE(ui::CsvReader::Parse("\xEF\xBB\xBF" "a,b\r\n\r\n\"x,y\",\"he said \"\"hi\"\"\"\n,last\n\"tail\"", rows, error));
    const std::vector<ui::CsvReader::Row> expected{{"a", "b"}, {"x,y", "he said \"hi\""}, {"", "last"}, {"tail"}};
    EXPECT_EQ(rows, expected);
}

TEST(LocalisationContentTest, LoadsEveryCsvOfTheContentLangFolderOnFirstUse)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "ui_localisation_content";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "lang");
    // Each stream is a temporary closed at the end of its statement, so the files are complete
    // before the table loads them.
    std::ofstream(root / "lang" / "a_menus.csv") << "KEY,English,Italian\nPlay,Play,Gioca\nQuit,Quit,Esci\n";
    std::ofstream(root / "lang" / "b_hud.csv") << "KEY,English,Italian\nQuit,Leave,Lascia\n";
    std::ofstream(root / "lang" / "notes.txt") << "not a table";
    // The roots are shared by the whole program: they are set before the engine and the table's
    // first use, and put back once the engine is gone.
    const auto previousRoots = ContentRoots::Get();
    ContentRoots::Set({root});
    {
        Engine engine;
        Localisation& table = Localisation::Current();
        ASSERT_TRUE(table.SetLanguage("Italian"));
        EXPECT_EQ(table.Get("Play"), "Gioca");
        // Both files give Quit; b_hud.csv comes after a_menus.csv, so Lascia replaces Esci.
        EXPECT_EQ(table.Get("Quit"), "Lascia");  // files load in name order
    }
    ContentRoots::Set(previousRoots);
    std::filesystem::remove_all(root);
}

}  // namespace
