/*
 * Checks what opening a settings store does with the file it finds on disk: missing, empty, its
 * own, corrupt, foreign or unusable. The tests prepare a file at the fixture's path, open the
 * store and then look at three things: the store returned, the messages in reports and the files
 * left in the folder. Corrupt and foreign files are expected to be moved aside unchanged and
 * replaced by a fresh store, while unusable paths are left alone and yield no store. One test
 * kills a forked child to see that finished writes survive.
 */
#include "platform/store/CorruptFileAside.h"
#include "platform/store/SettingsStore.h"

#include "StoreFileTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the old content. The temporary stream is closed at the end of the statement, so the
// bytes are in the file when this returns.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Looks for the mark anywhere in the name, so a moved companion such as a "-wal" file counts too.
// It does not descend into subfolders, and the iterator throws if the folder is missing or is a
// file.
std::vector<fs::path> AsideFiles(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

// Builds a database with plain SQLite, as another program (or an old build) would.
void WriteDatabase(const fs::path& file, const std::string& sql)
{
    sqlite3* handle = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
    SqliteConnection connection(handle);
    ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
}

class SettingsFile : public StoreFileTest {};

TEST_F(SettingsFile, OpenCreatesMissingFolders)
{
    file = folder.Path() / "user" / "data" / "game" / "settings.db";
    {
        // The block closes this store before the file is opened again below.
        std::unique_ptr<SettingsStore> store = Open();
        ASSERT_NE(store, nullptr);
        store->SetInt("runs", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(Open()->GetInt("runs"), 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SettingsFile, ReopeningOurOwnFileKeepsItInPlace)
{
    // Each temporary store is closed at its semicolon, so both values have gone through a close
    // and a reopen when they are read.
    Open()->SetString("name", "driver");
    Open()->SetInt("level", 3);

    std::unique_ptr<SettingsStore> store = Open();
    EXPECT_EQ(store->GetString("name"), "driver");
    EXPECT_EQ(store->GetInt("level"), 3);
    EXPECT_TRUE(AsideFiles(folder.Path()).empty());
    EXPECT_TRUE(reports.empty());
}

// The game may be killed at any moment (task manager, crash); a set that has
// returned must be on disk. The child never closes the store, so what the parent
// reads comes from the write-ahead log left behind, not from a clean shutdown.
TEST_F(SettingsFile, SetSurvivesKillOfTheWritingProcess)
{
    Open()->SetInt("money", 1); // an existing file, so the kill lands on an update

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Opened without the fixture's callback: messages collected in the child's copy of reports
        // would never reach the parent.
        std::unique_ptr<SettingsStore> store = SettingsStore::OpenFile(file, [](std::string_view) {});
        if (!store)
            _exit(2);
        store->SetString("truck", "hauler");
        store->SetInt("money", 123456);
        // SIGKILL cannot be caught, so no destructor runs and the store stays open to the end.
        raise(SIGKILL);
        // Reached only if the kill fails. _exit keeps the child from returning into the test
        // runner and going on with the parent's tests.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells the intended death from the exit codes 2 (no store) and 3 (not killed).
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // SQLite deletes the log when the last connection closes cleanly, so its presence shows that
    // the child did not. The += appends to a copy of the path without adding a separator.
    EXPECT_TRUE(fs::exists(fs::path(file) += "-wal")) << "the child closed the store cleanly";

    std::unique_ptr<SettingsStore> store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("money"), 123456);
    EXPECT_EQ(store->GetString("truck"), "hauler");
    EXPECT_TRUE(reports.empty());
}

TEST_F(SettingsFile, EmptyFileIsTakenAsANewStore)
{
    // SQLite reads a file of zero bytes as an empty database, so there is nothing to keep aside.
    WriteBytes(file, "");

    std::unique_ptr<SettingsStore> store = Open();
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_TRUE(AsideFiles(folder.Path()).empty());
    EXPECT_TRUE(reports.empty());
}

// One kind of file the store must refuse. The name becomes part of the test's name, so it may hold
// only letters and digits; make writes the file at the given path.
struct CorruptCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* out)
{
    *out << c.name;
}

// The fixed seed gives the same bytes in each run, so a failure can be repeated.
std::string Garbage(std::size_t size)
{
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// From files that are no database at all, through sound databases with a foreign layout or mark,
// to a store of our own with one page overwritten.
const CorruptCase corruptCases[] = {
    {"Garbage", [](const fs::path& file) { WriteBytes(file, Garbage(8192)); }},
    {"ShortText", [](const fs::path& file) { WriteBytes(file, "volume=3\n"); }},
    {"ForeignDatabase",
     [](const fs::path& file) {
         WriteDatabase(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
    {"SettingsTableWithOtherColumns",
     [](const fs::path& file) {
         WriteDatabase(file, "CREATE TABLE settings(name TEXT PRIMARY KEY, data); INSERT INTO settings VALUES('a', 1);");
     }},
    {"SettingsTableWithoutPrimaryKey",
     [](const fs::path& file) { WriteDatabase(file, "CREATE TABLE settings(key TEXT, kind INTEGER, value);"); }},
    {"OurTableInAnotherProgramsDatabase",
     [](const fs::path& file) {
         // The columns and the key are in order here; the sign of another owner is application_id,
         // a number SQLite keeps in the file header.
         WriteDatabase(file, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                             "WITHOUT ROWID; PRAGMA application_id=1234;");
     }},
    {"DamagedPage",
     [](const fs::path& file) {
         {
             // The block closes the store, which brings the written pages from the log into the
             // main file before its bytes are read.
             std::unique_ptr<SettingsStore> store = SettingsStore::OpenFile(file);
             ASSERT_NE(store, nullptr);
             for (int i = 0; i < 500; ++i)
                 store->SetString("key." + std::to_string(i), std::string(40, 'v'));
         }
         std::string bytes = ReadBytes(file);
         // 500 values of 40 bytes are already 20,000 bytes, more than the 12,288 asked for, so the
         // page replaced below lies well inside the file. The first page with SQLite's header
         // stays intact, so the file still looks like a database at first.
         ASSERT_GT(bytes.size(), 3u * 4096u);
         bytes.replace(4096, 4096, Garbage(4096)); // the settings table's root page
         WriteBytes(file, bytes);
     }},
};

class SettingsCorruptFile : public SettingsFile, public testing::WithParamInterface<CorruptCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsCorruptFile, testing::ValuesIn(corruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_P(SettingsCorruptFile, IsMovedAsideWithItsBytesAndAFreshStoreStarts)
{
    GetParam().make(file);
    ASSERT_TRUE(fs::exists(file));
    // Taken before the store is opened, since opening moves the file away.
    const std::string original = ReadBytes(file);

    std::unique_ptr<SettingsStore> store = Open();
    ASSERT_NE(store, nullptr);

    const std::vector<fs::path> aside = AsideFiles(folder.Path());
    ASSERT_EQ(aside.size(), 1u);
    // The name is the old one plus a stamp of eight and six digits, and a counter if that name was
    // taken.
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                 std::regex(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)")))
        << aside[0];
    EXPECT_EQ(ReadBytes(aside[0]), original);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(aside[0].string()), std::string::npos) << reports[0];

    // Two of the cases put an 'a' into their own tables; the fresh store must not know it.
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 7);
    store.reset();
    EXPECT_EQ(Open()->GetInt("a"), 7);
    // Reopening the fresh file adds no second report.
    EXPECT_EQ(reports.size(), 1u);
}

// Two bad files in a row (same second, most likely) must both be kept.
TEST_F(SettingsFile, ASecondCorruptFileDoesNotReplaceTheFirst)
{
    WriteBytes(file, "first bad file");
    ASSERT_NE(Open(), nullptr);
    // The store opened above is already closed, so this overwrites its fresh file with another bad
    // one.
    WriteBytes(file, "second bad file");
    ASSERT_NE(Open(), nullptr);

    std::vector<std::string> contents;
    for (const fs::path& aside : AsideFiles(folder.Path()))
        contents.push_back(ReadBytes(aside));
    // Directory order is unspecified, so the contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(SettingsFile, AsideNameCountsUpPastTakenNames)
{
    // A fixed time gives the three calls the same stamp, which forces the names to collide.
    const std::time_t when = 1700000000;
    const fs::path first = CorruptFileAsideName(file, when);
    EXPECT_TRUE(std::regex_match(first.filename().string(), std::regex(R"(settings\.db\.corrupt-\d{8}-\d{6})")));

    WriteBytes(first, "kept");
    const fs::path second = CorruptFileAsideName(file, when);
    EXPECT_EQ(second, fs::path(first) += "-2");

    WriteBytes(fs::path(second) += "-wal", "a companion counts as taken too");
    // The file "-2" itself does not exist, only its "-wal", and that is enough to move on to "-3".
    EXPECT_EQ(CorruptFileAsideName(file, when), fs::path(first) += "-3");
}

// The write-ahead log of a bad file goes with it: left behind, it would be
// replayed into the fresh store.
TEST_F(SettingsFile, CorruptFileTakesItsWriteAheadLogAlong)
{
    WriteBytes(file, Garbage(4096));
    WriteBytes(fs::path(file) += "-wal", "stale log");

    ASSERT_NE(Open(), nullptr);
    const std::vector<fs::path> aside = AsideFiles(folder.Path());
    // The database and its log: both names carry the mark, and either may be listed first.
    ASSERT_EQ(aside.size(), 2u);
    const fs::path& log = aside[0].string().ends_with("-wal") ? aside[0] : aside[1];
    EXPECT_EQ(ReadBytes(log), "stale log");
}

// A path on which no store can be opened. Cases that rest on file modes set needsPermissionChecks,
// because root passes those checks.
struct UnusableCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    bool needsPermissionChecks;
};

const UnusableCase unusableCases[] = {
    {"Folder", [](const fs::path& file) { fs::create_directories(file); }, false},
    {"FolderIsAFile",
     [](const fs::path& file) {
         // Creates only the outer folder, so that a plain file can take the place of the inner
         // one.
         fs::create_directories(file.parent_path().parent_path());
         WriteBytes(file.parent_path(), "a file where the folder should be");
     },
     false},
    {"NoPermission",
     [](const fs::path& file) {
         fs::create_directories(file.parent_path());
         // Garbage on purpose: a file that cannot be read must not be treated as corrupt, whatever
         // it contains.
         WriteBytes(file, Garbage(4096));
         fs::permissions(file, fs::perms::none);
     },
     true},
    {"ReadOnly",
     [](const fs::path& file) {
         std::unique_ptr<SettingsStore> store = SettingsStore::OpenFile(file);
         ASSERT_NE(store, nullptr);
         store->SetInt("a", 1);
         fs::permissions(file, fs::perms::owner_read);
     },
     true},
};

void PrintTo(const UnusableCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsUnusablePath : public SettingsFile, public testing::WithParamInterface<UnusableCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsUnusablePath, testing::ValuesIn(unusableCases),
                         [](const testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

TEST_P(SettingsUnusablePath, IsReportedLeftAloneAndYieldsNoStore)
{
    if (GetParam().needsPermissionChecks && geteuid() == 0)
        GTEST_SKIP() << "root is not stopped by file permissions";
    // One folder deeper than usual, so a case can decide what stands in place of "data".
    file = folder.Path() / "data" / "settings.db";
    GetParam().make(file);

    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(reports.size(), 1u);
    for (const fs::path& place : {file.parent_path(), folder.Path()}) {
        // In the FolderIsAFile case the parent is a plain file, and listing it would throw.
        if (fs::is_directory(place)) {
            EXPECT_TRUE(AsideFiles(place).empty()) << place;
        }
    }
}

TEST_F(SettingsFile, ReportsGoToStderrWhenNoCallbackIsGiven)
{
    // A folder in place of the file is a simple way to make opening fail.
    fs::create_directories(file);

    testing::internal::CaptureStderr();
    EXPECT_EQ(SettingsStore::OpenFile(file), nullptr);
    const std::string output = testing::internal::GetCapturedStderr();
    // rfind with position 0 matches only at the start, so this asks for the prefix.
    EXPECT_EQ(output.rfind("[store] ", 0), 0u) << output;
    EXPECT_NE(output.find(file.string()), std::string::npos) << output;
}

} // namespace
