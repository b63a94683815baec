/*
 * Runs the real generator program on broken copies of the content tables and checks how it refuses
 * them. SetUp copies the tables into a scratch folder, the test spoils one of them and writes it
 * back, and Generate starts the program and collects its error output. A run must fail, name the
 * row and leave no stamp file. TearDown deletes the scratch folder.
 */
#include "platform/engine/Field.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The name serves as both test name and folder name, so it must be unique and made of letters,
// digits and underscores.
struct BrokenTable {
    const char* name;
    const char* file;
    std::function<void(Json&)> breakIt;
    const char* message; // what the generator must say, naming the file and the row
};

Json ReadFile(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

class GeneratorChecksTest : public ::testing::TestWithParam<BrokenTable> {
protected:
    void SetUp() override
    {
        // A folder per case lets cases run side by side. It is removed first because an
        // interrupted run may have left one behind.
        scratch = fs::temp_directory_path() / ("worldgen_checks_" + std::string(GetParam().name));
        fs::remove_all(scratch);
        fs::create_directories(scratch / "data");
        // The generator is given the whole data folder, so the intact tables are copied as well
        // and the spoiled one is the only difference.
        for (const char* table : {"cities.json", "links.json", "trucks.json", "trailers.json"}) {
            fs::copy_file(fs::path(GAME_CONTENT_DIR) / "data" / table, scratch / "data" / table);
        }
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Runs the generator on the scratch tables; its exit status and what it wrote to stderr.
    int Generate(std::string& messages) const
    {
        const fs::path log = scratch / "stderr.txt";
        // The quotes keep paths with spaces in one piece, and 2> sends the error output to the log
        // read below.
        const std::string command = std::string("\"") + WORLDGEN_PROGRAM + "\" \"" + (scratch / "data").string() + "\" \"" +
                                    (scratch / "out").string() + "\" \"" + (scratch / "stamp").string() + "\" 2> \"" +
                                    log.string() + "\"";
        // Returns once the program has ended, so the log is complete. What a nonzero value means
        // depends on the platform, so callers compare it with 0 only.
        int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        messages = text.str();
        return status;
    }

    fs::path scratch;
};

TEST_P(GeneratorChecksTest, ATableMistakeStopsTheBuildNamingTheRow)
{
    const BrokenTable& broken = GetParam();
    const fs::path table = scratch / "data" / broken.file;
    Json json = ReadFile(table);
    broken.breakIt(json);
    // The temporary stream closes at the end of this statement, so the table is fully written
    // before the generator starts.
    std::ofstream(table) << json.dump(1);

    std::string messages;
    EXPECT_NE(Generate(messages), 0);
    EXPECT_NE(messages.find(broken.message), std::string::npos) << messages;
    EXPECT_FALSE(fs::exists(scratch / "stamp")) << "a failed run must not look done to the build";
}

// Indices and messages are tied to the rows of the real tables: links row 4 is the one with the id
// a5. Reordering or renaming rows there means adjusting the cases here.
INSTANTIATE_TEST_SUITE_P(
    Tables, GeneratorChecksTest,
    ::testing::Values(
        BrokenTable{"missing_field", "cities.json", [](Json& j) { j["cities"][3].erase("lat"); }, "cities.json: row 3: \"lat\" is missing"},
        BrokenTable{"company_ids", "cities.json", [](Json& j) { j["cities"][14]["companies"][1]["id"] = 3; },
                    "cities.json: Paris: company 1 has another id"},
        BrokenTable{"unknown_end", "links.json", [](Json& j) { j["links"][4]["ends"][1] = 99; }, "links.json: a5: end 99 is no place"},
        BrokenTable{"negative_end", "links.json", [](Json& j) { j["links"][4]["ends"][0] = -1; }, "links.json: a5: end -1 is no place"},
        BrokenTable{"lonely_place", "links.json", [](Json& j) { j["links"].erase(j["links"].size() - 2); },
                    "cities.json: Brevik's Farm: no link reaches it"},
        BrokenTable{"numeric_link", "links.json", [](Json& j) { j["links"][0]["id"] = "30"; },
                    "links.json: 30: a link's map id must not read as a number"}),
    [](const ::testing::TestParamInfo<BrokenTable>& info) { return std::string(info.param.name); });

} // namespace
