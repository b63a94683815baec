// The main menu's room lobby: the job board, the choice of a row, the room names, the room list
// and the way out to the drive, against the real relay with scripted members beside it.
#include "career/Level.h"
#include "career/MapNames.h"
#include "multiplayer/MainMenu_GPGS.h"
#include "multiplayer/RoomEventRecord.h"
#include "multiplayer/UIJobMenu.h"
#include "multiplayer/UIRoom.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/rooms/GameVersion.h"
#include "platform/rooms/OnlineConfig.h"
#include "platform/rooms/RoomService.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextInput.h"
#include "tests/support/ScriptedRoomMembers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

using namespace std::chrono_literals;

// The content first, so the lobby's row templates and the service's settings load.
struct ContentFirst {
    // Level's fields are static and outlive a test, so they are reset both here and in the
    // destructor; a test neither inherits a host flag or a job nor leaves one behind.
    ContentFirst()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }
    ~ContentFirst()
    {
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }
};

// The lobby on a live object with the scene's links made by hand: the row templates of the
// content, two grids, the create button and the three typed fields, connected to a relay of its
// own as the menu's multiplayer button connects it.
class LobbyTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the content roots are set and the relay's
    // world exists by the time MakeLobby loads the row templates.
    LobbyTest()
    {
        // The observer is static and the lambda holds this fixture's pointer, so the destructor
        // has to clear it before starts_ goes. Each call the lobby reports is added by name, such
        // as "StartGame" or "Continue".
        MainMenu_GPGS::callObserver = [this](const std::string& call) { starts_.push_back(call); };
        MakeLobby();
    }

    // A visit of the menu: a lobby of its own, the last one gone.
    void MakeLobby()
    {
        // The constructor's call finds no lobby and skips this. A later call destroys the previous
        // lobby's object, and lobby_ moves to the new one at once, so pointers taken from the old
        // lobby must not be kept.
        if (lobby_) Destroy(&lobby_->Owner());
        lobby_ = &SceneObject::Create("Multiplayer").AddComponent<MainMenu_GPGS>();
        lobby_->job_row_template = Template("Prefabs/mp_job_row");
        lobby_->room_row_template = Template("Prefabs/mp_room_row");
        lobby_->jobs_grid_parent = &SceneObject::Create("JobsGrid").AddComponent<ui::Grid>();
        lobby_->rooms_grid_parent = &SceneObject::Create("RoomsGrid").AddComponent<ui::Grid>();
        SceneObject& invite = SceneObject::Create("btn_invite");
        invite.SetActive(false);
        lobby_->btn_invite = &invite;
        lobby_->val_room_name = &SceneObject::Create("RoomName").AddComponent<ui::TextInput>();
        lobby_->val_user_name = &SceneObject::Create("PlayerName").AddComponent<ui::TextInput>();
        lobby_->val_custom_room = &SceneObject::Create("CustomRoom").AddComponent<ui::TextInput>();
    }
    // This body runs before the members are destroyed, so no call can reach a starts_ that is
    // already gone.
    ~LobbyTest() override { MainMenu_GPGS::callObserver = nullptr; }

    // The loaded original is const while the lobby's template fields take a plain pointer, hence
    // the cast. The function returns a value, which rules out ASSERT; a missing template is
    // reported and null is handed on.
    static SceneObject* Template(const std::string& path)
    {
        const SceneObject* original = Resources::Load<SceneObject>(path);
        EXPECT_NE(original, nullptr) << path;
        return const_cast<SceneObject*>(original);
    }

    // This is the lobby's own client, taken from the room service. The scripted members each have
    // a client of their own, so the two sides of a room can be checked apart.
    static RoomClient& Client() { return RoomService::Current().Client(); }

    // The multiplayer button: connected and in the lobby.
    void Connect()
    {
        // The address has to be replaced before Init, which starts the connection; the port is the
        // one this test's relay listens on.
        RoomService::Current().OverrideAddress({"127.0.0.1", world_.server.Port()});
        lobby_->Init();
        // Both sides must agree: the lobby has noted the connection and the client is in the
        // relay's lobby. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(world_.PumpUntil([&] { return lobby_->connected_to_master && Client().InLobby(); }));
    }

    // A member of the same game: the lobby's application and version.
    ScriptedMember* Member(const std::string& nick)
    {
        const OnlineConfig* config = OnlineConfig::Get();
        return config ? world_.Add(nick, std::string(GameVersion::Text()), config->app_id) : nullptr;
    }

    // A member in a room of its own.
    ScriptedMember* MemberInRoom(const std::string& nick, const std::string& room, bool open)
    {
        // Null stands for a missing configuration, a refused creation or a wait that ran out, so
        // callers check the result before using it. The member stays in the room, which keeps it
        // in the list with one of its 8 places taken.
        ScriptedMember* member = Member(nick);
        if (!member || !member->client.CreateRoom(room, open, 8)) return nullptr;
        return world_.PumpUntil([&] { return member->client.InRoom(); }) ? member : nullptr;
    }

    // The lobby's view of the room list once it holds the count.
    bool Listed(size_t rooms)
    {
        // The count must match exactly; a room too many fails the wait just as a missing one does.
        return world_.PumpUntil([&] { return Client().RoomList().size() == rooms; });
    }

    std::vector<std::string> RoomRowNames() const
    {
        std::vector<std::string> names;
        // A row whose object has been destroyed is named "(gone)" instead of being read, so a
        // stale entry shows up as a wrong name in the comparison.
        for (const Ref<UIRoom>& room : lobby_->uiRooms) names.push_back(room ? room->room_name : "(gone)");
        return names;
    }

    // The at() call throws on an index beyond the board, so GenerateRandomJobs or a check of the
    // size has to come first.
    UIJobMenu& Row(size_t index) { return *lobby_->uiJobs.at(index); }

    // The order of these members matters: content_ is built first and destroyed last, so the
    // content roots stay set for as long as the relay's world exists.
    ContentFirst content_;
    RoomWorld world_;
    MainMenu_GPGS* lobby_ = nullptr;
    std::vector<std::string> starts_;
};

Color BackgroundOf(const UIJobMenu& row) { return row.background_img->color; }

TEST_F(LobbyTest, TheBoardOffersTwentyJobsAPressBetweenDifferentCitiesWithTheirNamesRewardAndTrailer)
{
    // A fixed seed repeats the same draws on each run, so the coverage checks at the end cannot
    // fail by chance. With even draws, one given city out of 15 would be missing from 200 rows
    // about once in a million, (14/15)^200.
    Random::Seed(20260);
    constexpr int Presses = 10;
    for (int press = 1; press <= Presses; ++press) {
        lobby_->GenerateRandomJobs();
        ASSERT_EQ(lobby_->uiJobs.size(), static_cast<size_t>(20 * press)) << "each press adds 20 rows to the board";
    }
    std::set<int> fromSeen, cargoSeen;
    for (size_t i = 0; i < lobby_->uiJobs.size(); ++i) {
        const UIJobMenu& row = Row(i);
        SCOPED_TRACE("row " + std::to_string(i));
        // The id equals the row's place in uiJobs across presses: the first row of the second
        // press is 20 and the last of the tenth is 199.
        EXPECT_EQ(row.id, static_cast<int>(i)) << "a second press goes on from 20, not from 0";
        EXPECT_NE(row.from_city_id, row.dest_city_id);
        EXPECT_GE(row.from_city_id, 0);
        EXPECT_LE(row.from_city_id, 14);
        EXPECT_GE(row.dest_city_id, 0);
        EXPECT_LE(row.dest_city_id, 14);
        EXPECT_GE(row.cargo_id, 0);
        EXPECT_LE(row.cargo_id, 10);
        EXPECT_GE(row.reward, 7000);
        EXPECT_LE(row.reward, 14999);
        EXPECT_EQ(row.from_city->text, MapNames::GetShortMapName(std::to_string(row.from_city_id)));
        EXPECT_EQ(row.dest_city->text, MapNames::GetShortMapName(std::to_string(row.dest_city_id)));
        EXPECT_FALSE(row.from_city->text.empty());
        EXPECT_EQ(row.reward_label->text, std::to_string(row.reward) + " €");
        EXPECT_EQ(row.TrailerPicture(), "Trailers_Pics/trailer" + std::to_string(row.cargo_id));
        EXPECT_NE(row.trailer_texture->texture, nullptr) << row.TrailerPicture() << " is drawn on the row";
        EXPECT_EQ(row.mp_gpgs.Get(), lobby_);
        EXPECT_EQ(row.Owner().Parent(), &lobby_->jobs_grid_parent->Owner());
        EXPECT_TRUE(row.Owner().ActiveSelf());
        fromSeen.insert(row.from_city_id);
        cargoSeen.insert(row.cargo_id);
    }
    // The loop has already held the ids to 0..14 and 0..10, so 15 and 11 distinct values mean that
    // each id came up at least once.
    EXPECT_EQ(fromSeen.size(), 15u) << "over 200 rows every start city comes up";
    EXPECT_EQ(cargoSeen.size(), 11u) << "and every cargo";
}

TEST_F(LobbyTest, APressChoosesARowShowsTheCreateButtonAndAnotherPressLetsItGo)
{
    lobby_->GenerateRandomJobs();
    ASSERT_FALSE(lobby_->btn_invite->ActiveSelf()) << "hidden until a row is chosen";

    struct Press {
        size_t row;
        int selectedJob;
        std::vector<size_t> green; // the rows shown chosen afterwards
    };
    // The presses run in order on one board, and each line starts from the state the line before
    // left. After the third, selected_job is still 5 and the button still shows, though no row is
    // green.
    const Press presses[] = {
        {3, 3, {3}},
        {5, 5, {5}},  // the other row is let go
        {5, 5, {}},   // pressing the chosen row lets it go and keeps the choice
        {12, 12, {12}},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE("press on row " + std::to_string(press.row));
        Row(press.row).OnClick();
        EXPECT_TRUE(lobby_->btn_invite->ActiveSelf());
        EXPECT_EQ(lobby_->selected_job, press.selectedJob);
        // All 20 rows are checked after each press, not just the pressed one, so an earlier choice
        // that was not let go is caught. The flag and the background colour have to agree.
        for (size_t i = 0; i < lobby_->uiJobs.size(); ++i) {
            const bool green = std::find(press.green.begin(), press.green.end(), i) != press.green.end();
            EXPECT_EQ(Row(i).selected, green) << "row " << i;
            EXPECT_EQ(BackgroundOf(Row(i)), green ? Color::green : Color::white) << "row " << i;
        }
    }
}

TEST_F(LobbyTest, TheDefaultRoomNameIsTheRowsCitiesAndRewardUpperCasedAndASecondCreationKeepsIt)
{
    Connect();
    lobby_->GenerateRandomJobs();
    // The random job is overwritten with known values: id 0, from city 3 to city 12, cargo 4,
    // reward 7500. The name joins them without separators, 3, 12 and 7500 giving Room_3127500.
    Row(0).Setup(0, 3, 12, 4, 7500);
    Row(0).OnClick();
    Level::host = 1;
    lobby_->CreateRoom();
    ASSERT_TRUE(world_.PumpUntil([&] { return Client().InRoom(); }));
    // The relay hears the upper-case name while the lobby's own field keeps its mixed case.
    EXPECT_EQ(Client().RoomName(), "ROOM_3127500");
    EXPECT_EQ(lobby_->room_name, "Room_3127500");
    EXPECT_EQ(starts_, std::vector<std::string>{"StartGame"});
    EXPECT_EQ(Level::cargo_id, 4);
    EXPECT_EQ(Level::from_city, 3);
    EXPECT_EQ(Level::dest_city, 12);
    EXPECT_EQ(Level::reward, 7500);

    lobby_->Disconnect();
    // The next wait asks only whether the client is in a room, so the first room must be left
    // before it, or it would pass at once.
    ASSERT_TRUE(world_.PumpUntil([&] { return !Client().InRoom(); }));
    // Row 7 still carries a random job, so a name built afresh from it would almost surely differ
    // from the first.
    Row(7).OnClick();
    lobby_->CreateRoom();
    ASSERT_TRUE(world_.PumpUntil([&] { return Client().InRoom(); }));
    EXPECT_EQ(Client().RoomName(), "ROOM_3127500") << "whatever row is chosen, the name stays";
}

TEST_F(LobbyTest, TypedNamesAreTakenAsTheyChangeAndMatchInUpperCase)
{
    Connect();
    world_.Pump(); // the lobby starts and listens to its fields
    lobby_->val_room_name->SetValue("my room");
    // The opening colour code and the closing [-] are both dropped, and the bare name has to reach
    // three places: the lobby, the client's nick and the stored player name.
    lobby_->val_user_name->SetValue("[F63A3A]Ana[-]");
    EXPECT_EQ(lobby_->room_name, "my room");
    EXPECT_EQ(lobby_->username, "Ana") << "names are kept without colour codes";
    EXPECT_EQ(Client().NickName(), "Ana");
    EXPECT_EQ(Level::GetMPUsername(), "Ana");

    lobby_->GenerateRandomJobs();
    Row(2).OnClick();
    Level::host = 1;
    lobby_->CreateRoom();
    ASSERT_TRUE(world_.PumpUntil([&] { return Client().InRoom(); }));
    EXPECT_EQ(Client().RoomName(), "MY ROOM");
    // A created room starts closed, so it is opened here before Bo joins.
    ASSERT_TRUE(Client().SetRoomOpen(true));

    // Another player types the name in lower case and finds it.
    ScriptedMember* bo = Member("Bo");
    ASSERT_NE(bo, nullptr);
    bo->client.JoinRoom("MY ROOM");
    ASSERT_TRUE(world_.PumpUntil([&] { return bo->client.InRoom(); }));
    bo->client.LeaveRoom();
    lobby_->Disconnect();
    // Waiting for both to be out keeps the later wait for InRoom from being met by the room just
    // left.
    ASSERT_TRUE(world_.PumpUntil([&] { return !Client().InRoom() && !bo->client.InRoom(); }));

    ScriptedMember* cy = MemberInRoom("Cy", "CY'S ROOM", true);
    ASSERT_NE(cy, nullptr);
    lobby_->val_custom_room->SetValue("cy's room");
    EXPECT_EQ(lobby_->custom_room, "cy's room");
    // The flag is set to 1 on purpose, so the 0 expected after the join shows that
    // ConnectCustomRoom changed it.
    Level::host = 1;
    lobby_->ConnectCustomRoom();
    ASSERT_TRUE(world_.PumpUntil([&] { return Client().InRoom(); }));
    EXPECT_EQ(Client().RoomName(), "CY'S ROOM");
    EXPECT_EQ(Level::host, 0) << "joining by name joins as the other join buttons do";
    EXPECT_EQ(Client().NickName(), "Ana") << "the joined room hears the stored name";
}

TEST_F(LobbyTest, TheHostsRoomIsClosedUntilItsDriveOpensIt)
{
    Connect();
    lobby_->GenerateRandomJobs();
    Row(0).OnClick();
    Level::host = 1;
    lobby_->CreateRoom();
    ASSERT_TRUE(world_.PumpUntil([&] { return Client().InRoom(); }));

    ScriptedMember* joiner = Member("Joiner");
    ASSERT_NE(joiner, nullptr);
    joiner->client.JoinRandomRoom();
    // The wait is for the refusal itself. Checking only that the joiner is in no room would also
    // pass before the relay had answered.
    ASSERT_TRUE(world_.PumpUntil([&] { return !joiner->randomFailures.empty(); })) << "a closed room takes no random joiner";
    EXPECT_FALSE(joiner->client.InRoom());

    ASSERT_TRUE(Client().SetRoomOpen(true)); // what the host's drive does once it runs
    joiner->client.JoinRandomRoom();
    ASSERT_TRUE(world_.PumpUntil([&] { return joiner->client.InRoom(); }));
    EXPECT_EQ(joiner->client.RoomName(), Client().RoomName());
}

TEST_F(LobbyTest, ShowingRoomsAddsTheOpenOnesEachTimeRefreshingListsEveryRoomOnce)
{
    Connect();
    ASSERT_NE(MemberInRoom("Ana", "OPEN ONE", true), nullptr);
    ASSERT_NE(MemberInRoom("Bo", "SHUT ONE", false), nullptr);
    ASSERT_NE(MemberInRoom("Cy", "[F63A3A]RED[-]", true), nullptr);
    // The client's list fills as the relay reports, so all three rooms must have arrived before
    // rows are made from it.
    ASSERT_TRUE(Listed(3));

    // Two calls in a row show that nothing is cleared between them: two open rooms shown twice
    // make four rows, and the shut one is left out.
    lobby_->ShowRooms();
    lobby_->ShowRooms();
    std::vector<std::string> shown = RoomRowNames();
    // Sorting takes the list's order out of the check. The bracket sorts after the capital
    // letters, which puts the coloured name last.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"OPEN ONE", "OPEN ONE", "[F63A3A]RED[-]", "[F63A3A]RED[-]"}));

    lobby_->RefreshRooms();
    world_.Pump(); // the old rows go at the frame's end
    std::vector<std::string> refreshed = RoomRowNames();
    std::sort(refreshed.begin(), refreshed.end());
    EXPECT_EQ(refreshed, (std::vector<std::string>{"OPEN ONE", "SHUT ONE", "[F63A3A]RED[-]"}));
    // The grid's children are counted apart from uiRooms, so old rows left in the grid would show
    // even when the list of rows is right.
    EXPECT_EQ(lobby_->rooms_grid_parent->Owner().Children().size(), 3u);
    for (const Ref<UIRoom>& room : lobby_->uiRooms) {
        EXPECT_EQ(room->val_room_players->text, "1");
        EXPECT_EQ(room->val_room_maxplayers->text, "8");
        EXPECT_EQ(room->mp_script.Get(), lobby_);
        // The row's room_name keeps the raw name with its codes; only the label is stripped.
        if (room->room_name == "[F63A3A]RED[-]") EXPECT_EQ(room->val_room_name->text, "RED") << "shown without its codes";
        else EXPECT_EQ(room->val_room_name->text, room->room_name);
    }
}

TEST_F(LobbyTest, ARoomRowJoinsOnlyWhileTheRoomHasAFreePlace)
{
    Connect();
    ASSERT_NE(MemberInRoom("Ana", "ROOM A", true), nullptr);
    // The counts are made up: the real room holds one member of 8. Only the row's own numbers can
    // therefore hold the press back, not the relay.
    lobby_->AddRoom("ROOM A", 8, 8);
    Level::host = 1;
    lobby_->uiRooms.back()->OnClick();
    // There is no event to wait for when nothing should happen, so a fixed time gives a wrong join
    // the chance to show itself.
    world_.PumpFor(300ms);
    EXPECT_FALSE(Client().InRoom()) << "a full room's row ignores presses";
    EXPECT_TRUE(starts_.empty());

    lobby_->AddRoom("ROOM A", 1, 8);
    lobby_->uiRooms.back()->OnClick();
    ASSERT_TRUE(world_.PumpUntil([&] { return Client().InRoom(); }));
    EXPECT_EQ(Client().RoomName(), "ROOM A");
    EXPECT_EQ(Level::host, 0);
}

TEST_F(LobbyTest, AJoinerStartsOncePerVisitAndTakesOnlyTheFirstRoomJob)
{
    struct Case {
        int savedOnce;
        const char* start;
    };
    for (const Case c : {Case{0, "StartGame"}, Case{1, "Continue"}}) {
        SCOPED_TRACE(c.start);
        starts_.clear();
        // The flags joined_room and spawnpos_received belong to the lobby, so each case needs a
        // new one to count as a visit of its own. The first round replaces the constructor's
        // lobby, which was never connected.
        MakeLobby();
        Level::SetSavedOnce(c.savedOnce);
        Level::cargo_id = 9, Level::from_city = 9, Level::dest_city = 8, Level::reward = 9999; // a job from before
        Connect();
        const std::string roomName = std::string("ROOM ") + c.start;
        ScriptedMember* host = MemberInRoom("Host", roomName, true);
        ASSERT_NE(host, nullptr);

        Level::host = 0;
        lobby_->JoinRandom();
        // The wait is on the lobby's own flag instead of the client's state, so the lobby has
        // handled the join before its effects are checked.
        ASSERT_TRUE(world_.PumpUntil([&] { return lobby_->joined_room; }));
        EXPECT_EQ(starts_, std::vector<std::string>{c.start});
        EXPECT_EQ(Level::cargo_id, -1) << "no job from before rides into the room";

        // The members in the drive send the room's job; a second copy changes nothing.
        for (const int cargo : {4, 6}) {
            RoomEventRecord<50>::Record job;
            job.msg_id = 50;
            // The reward follows the cargo, 9004 for the first record and 9006 for the second, so
            // the values kept tell which record was taken.
            job.cargo = cargo, job.from_city = 1, job.dest_city = 2, job.reward = 9000 + cargo;
            ASSERT_TRUE(host->client.RaiseEvent(50, job.Serialize(), true));
        }
        ASSERT_TRUE(world_.PumpUntil([&] { return lobby_->spawnpos_received; }));
        // The flag is already set by the first record; the extra time lets the second arrive, so
        // the checks below show that it was ignored.
        world_.PumpFor(200ms);
        EXPECT_EQ(Level::cargo_id, 4);
        EXPECT_EQ(Level::from_city, 1);
        EXPECT_EQ(Level::dest_city, 2);
        EXPECT_EQ(Level::reward, 9004);
        lobby_->OnJoinedRoom(); // a second report of the same room
        EXPECT_EQ(starts_, std::vector<std::string>{c.start}) << "one way out per visit";

        // Host and lobby both leave before the next round, whose random join is meant to find that
        // round's new room.
        host->client.LeaveRoom();
        lobby_->DisconnectLobby();
    }
}

} // namespace
