/*
 * Checks that settings changed inside a SettingsTransaction land together at commit or not at all.
 * The tests on a file look at it from outside: a second store shows what other readers see, a raw
 * SQLite connection holds the write lock, and a killed child process leaves an unfinished commit
 * behind. What a store opened through the fixture reports gathers in reports, so the tests check
 * for silence as well as for complaints.
 */
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsTransaction.h"

#include "KillingVfs.h"
#include "StoreFileTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class GroupedChanges : public StoreFileTest {};

TEST_F(GroupedChanges, AreSeenInsideAndReachOtherReadersOnlyAtCommit)
{
    std::unique_ptr<SettingsStore> store = Open();
    std::unique_ptr<SettingsStore> reader = Open(); // another copy of the game on the same file
    store->SetInt("money", 1);
    {
        SettingsTransaction group(*store);
        store->SetInt("money", 2);
        store->SetString("truck", "hauler");
        // Never stored, yet deleting it neither fails the group nor is reported.
        store->DeleteKey("gone");
        EXPECT_EQ(store->GetInt("money"), 2) << "the group reads its own changes";
        EXPECT_EQ(reader->GetInt("money"), 1);
        EXPECT_FALSE(reader->HasKey("truck"));
        EXPECT_TRUE(group.Commit());
        EXPECT_FALSE(group.Commit()) << "a group ends once";
    }
    EXPECT_EQ(reader->GetInt("money"), 2);
    EXPECT_EQ(reader->GetString("truck"), "hauler");
    store->SetInt("money", 3); // single sets commit on their own again
    EXPECT_EQ(reader->GetInt("money"), 3);
    EXPECT_TRUE(reports.empty());
}

TEST_F(GroupedChanges, DroppedWithoutCommitLeaveTheEarlierValues)
{
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    store->SetInt("money", 1);
    {
        // The scope ends without Commit, so the group's destructor undoes both the new value and
        // the DeleteAll after it.
        SettingsTransaction group(*store);
        store->SetInt("money", 2);
        store->DeleteAll();
    }
    EXPECT_EQ(store->GetInt("money"), 1);
}

TEST_F(GroupedChanges, NestStoringAllOrNothingWithTheOutermost)
{
    std::unique_ptr<SettingsStore> store = Open();
    std::unique_ptr<SettingsStore> reader = Open();
    {
        SettingsTransaction outer(*store);
        store->SetInt("a", 1);
        {
            SettingsTransaction inner(*store);
            store->SetInt("b", 2);
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_FALSE(reader->HasKey("b")) << "an inner commit waits for the outermost";
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(reader->GetInt("a") + reader->GetInt("b"), 3);

    {
        SettingsTransaction outer(*store);
        store->SetInt("a", 10);
        { SettingsTransaction inner(*store); } // given up
        // The inner group ended without Commit, which spoils the outer one: this set is named in
        // the single report, and "a", set before the inner group began, is back at 1 afterwards as
        // well.
        store->SetInt("b", 20);
        EXPECT_FALSE(outer.Commit());
    }
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetInt("b"), 2);
    ASSERT_EQ(reports.size(), 1u) << "one report for the whole group";
    EXPECT_NE(reports[0].find("'b'"), std::string::npos) << reports[0];
}

// Another copy of the game holds the write lock longer than the store waits: the group cannot
// start, so none of it may land, and the store works on afterwards.
TEST_F(GroupedChanges, ThatCannotStartStoreNothingAndSaySo)
{
    std::unique_ptr<SettingsStore> store = Open();
    store->SetInt("money", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    SqliteConnection otherConnection(other);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for its first write
    // and leave the store free to start its group.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        SettingsTransaction group(*store);
        store->SetInt("money", 2);
        store->SetInt("level", 5);
        EXPECT_FALSE(group.Commit());
    }
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(store->GetInt("money"), 1);
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_FALSE(reports.empty());

    SettingsTransaction again(*store);
    store->SetInt("money", 3);
    EXPECT_TRUE(again.Commit());
    EXPECT_EQ(Open()->GetInt("money"), 3);
}

// A child writes a group of large values and is killed in the middle of its n-th file write, for
// every n the group's commit takes; the file must hold the old group or the new one, never a mix.
TEST_F(GroupedChanges, SurviveAKillAtAnyWriteOfTheirCommitWhole)
{
    constexpr int Keys = 40;
    // Key 7 of generation 'b' is 300 letters b followed by 7, so the first letter tells the
    // generation. Forty such values make over 12,000 bytes, too much for one 4096-byte page.
    auto value = [](int key, char generation) { return std::string(300, generation) + std::to_string(key); };
    {
        std::unique_ptr<SettingsStore> store = Open();
        for (int key = 0; key < Keys; ++key) store->SetString("key" + std::to_string(key), value(key, 'a'));
    }
    // Copied after the store above is closed, since changes still in a write-ahead log would be
    // missing from the main file.
    const fs::path pristine = folder.Path() / "pristine.db";
    fs::copy_file(file, pristine);

    int kills = 0;
    for (int write = 1; write < 100; ++write) {
        SCOPED_TRACE("killed at write " + std::to_string(write));
        // A log left by the last killed child belongs to the old file; SQLite could replay it into
        // the fresh copy.
        for (const char* companion : {"-wal", "-shm"}) fs::remove(fs::path(file) += companion);
        fs::copy_file(pristine, file, fs::copy_options::overwrite_existing);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The child leaves through _exit on each path: going on would run the remaining rounds in
        // both processes and remove the fixture's folder under the parent.
        if (child == 0) {
            KillingVfs::Install();
            std::unique_ptr<SettingsStore> store = SettingsStore::OpenFile(file, [](std::string_view) {});
            if (!store) _exit(2);
            KillingVfs::KillAtWrite(write);
            SettingsTransaction group(*store);
            for (int key = 0; key < Keys; ++key) store->SetString("key" + std::to_string(key), value(key, 'b'));
            _exit(group.Commit() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // Exit status 2 (no store) or 3 (commit refused) fails here, so a round that gets further
        // was either killed or fully committed.
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;

        std::unique_ptr<SettingsStore> store = Open();
        ASSERT_NE(store, nullptr);
        const char generation = store->GetString("key0").front();
        if (!killed) {
            EXPECT_EQ(generation, 'b') << "a group that returned is stored";
        }
        for (int key = 0; key < Keys; ++key) {
            EXPECT_EQ(store->GetString("key" + std::to_string(key)), value(key, generation)) << "key " << key;
        }
        // The commit finished before reaching this write number, so higher numbers would kill
        // nothing either.
        if (!killed) break;
        ++kills;
    }
    EXPECT_GE(kills, 2) << "the commit spans several writes";
    EXPECT_TRUE(reports.empty());
}

} // namespace
