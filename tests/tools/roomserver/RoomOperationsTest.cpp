// Room clients against the real relay process on 127.0.0.1.
#include "platform/engine/Log.h"
#include "platform/net/NetFrame.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScriptedRoomMembers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

using namespace std::chrono_literals;

// What a step must lead to.
struct Outcome {
    // Done is the default and goes with Leave and Open, which Play finishes without looking at the
    // outcome. The other kinds say whether the client call was accepted and, if so, whether a join
    // or a refusal must follow.
    enum Kind { Joined, Refused, NotSent, Done } kind = Done;
    int memberId = 0;     // Joined: the id the server gave
    std::string room;     // Joined: the room entered, when it matters
    RoomError error = RoomError::None; // Refused
};

// An empty room means that the name is not checked, which suits scenarios where just one room
// could have been entered. Random joins name it, since there the choice of room is the point.
Outcome Joined(int id, std::string room = "") { return {Outcome::Joined, id, std::move(room), RoomError::None}; }
Outcome Refused(RoomError error) { return {Outcome::Refused, 0, "", error}; }
Outcome NotSent() { return {Outcome::NotSent, 0, "", RoomError::None}; }

// One action of one member. The member is an index from 0 into the scenario's members, while the
// ids the server gives count from 1 within each room, so index and id need not go together.
struct Step {
    enum Act { Create, Join, Random, Leave, Open } act;
    int member;
    std::string name;
    bool open = true;
    int max = RoomLimits::MaxMembers;
    Outcome expect;
};

Step Create(int member, std::string name, bool open, int max, Outcome expect)
{
    return {Step::Create, member, std::move(name), open, max, std::move(expect)};
}
// The open flag and the size 0 only fill the fields here; Play passes nothing but the name on for
// a join.
Step Join(int member, std::string name, Outcome expect) { return {Step::Join, member, std::move(name), true, 0, std::move(expect)}; }
Step Random(int member, Outcome expect) { return {Step::Random, member, "", true, 0, std::move(expect)}; }
Step Leave(int member) { return {Step::Leave, member, "", true, 0, Outcome{}}; }
// The room's new flag is awaited in a lobby member's list.
Step SetOpen(int member, bool open) { return {Step::Open, member, "", open, 0, Outcome{}}; }

// The text in what serves both as the printed value and as the source of the test's name. The map
// goes by member index, and a member not in it gets RoomWorld::Version.
struct Scenario {
    const char* what;
    int members;
    std::vector<Step> steps;
    std::map<int, std::string> versions = {}; // members of another game version
};

// The two sides of the name limit: 64 bytes are accepted and 65 refused. One byte per character
// keeps length and byte count the same.
const std::string Name64(64, 'N');
const std::string Name65(65, 'N');

// Steps build on one another, so their order matters. In the ninth-member scenario ids 1 to 8 are
// taken, the ninth join and a random one are refused, and member 3 leaves; the next join gets id
// 9, which shows that a refusal uses up no id and that the leaver's id 4 stays retired. The names
// above must be defined first, because globals in one file are initialised in order and the steps
// copy them.
const std::vector<Scenario> scenarios = {
    {"a room created closed refuses joins by name and at random; opened, a random join enters it",
     3,
     {
         Create(0, "ROOM_1", false, 8, Joined(1)),
         Join(1, "ROOM_1", Refused(RoomError::RoomClosed)),
         Random(1, Refused(RoomError::NoOpenRoom)),
         SetOpen(0, true),
         Random(1, Joined(2, "ROOM_1")),
         SetOpen(0, false),
         Join(2, "ROOM_1", Refused(RoomError::RoomClosed)),
     }},
    {"names are exact: the server compares bytes",
     4,
     {
         Create(0, "ROOM_1", true, 8, Joined(1)),
         Create(1, "room_1", true, 8, Joined(1)),
         Join(2, "room_1", Joined(2, "room_1")),
         Join(3, "Room_1", Refused(RoomError::NoSuchRoom)),
         Create(3, "ROOM_1", true, 8, Refused(RoomError::NameTaken)),
         Join(3, "ROOM_1", Joined(2, "ROOM_1")),
     }},
    {"a ninth member is refused",
     9,
     {
         Create(0, "FULL", true, 8, Joined(1)),
         Join(1, "FULL", Joined(2)),
         Join(2, "FULL", Joined(3)),
         Join(3, "FULL", Joined(4)),
         Join(4, "FULL", Joined(5)),
         Join(5, "FULL", Joined(6)),
         Join(6, "FULL", Joined(7)),
         Join(7, "FULL", Joined(8)),
         Join(8, "FULL", Refused(RoomError::RoomFull)),
         Random(8, Refused(RoomError::NoOpenRoom)),
         Leave(3),
         Join(8, "FULL", Joined(9)),
     }},
    {"member ids count from 1 and a leaver's id is never given again",
     3,
     {
         Create(0, "IDS", true, 8, Joined(1)),
         Join(1, "IDS", Joined(2)),
         Join(2, "IDS", Joined(3)),
         Leave(1),
         Join(1, "IDS", Joined(4)),
         Leave(0),
         Join(0, "IDS", Joined(5)),
     }},
    {"a random join takes the oldest open room with a free place",
     6,
     {
         Create(0, "OLDEST", true, 2, Joined(1)),
         Create(1, "MIDDLE", true, 8, Joined(1)),
         Create(2, "NEWEST", true, 8, Joined(1)),
         Random(3, Joined(2, "OLDEST")),
         Random(4, Joined(2, "MIDDLE")),
         SetOpen(1, false),
         Random(5, Joined(2, "NEWEST")),
     }},
    {"a different game version sees no room and keeps rooms of its own",
     3,
     {
         Create(0, "ROOM_1", true, 8, Joined(1)),
         Join(2, "ROOM_1", Refused(RoomError::NoSuchRoom)),
         Random(2, Refused(RoomError::NoOpenRoom)),
         Create(2, "ROOM_1", true, 8, Joined(1)),
         Join(1, "ROOM_1", Joined(2)),
     },
     {{2, "2.0"}}},
    {"names past 64 bytes, empty names and sizes past 8 are refused",
     2,
     {
         Create(0, Name65, true, 8, Refused(RoomError::InvalidName)),
         Create(0, "", true, 8, Refused(RoomError::InvalidName)),
         Create(0, "BIG", true, 9, Refused(RoomError::InvalidMaxPlayers)),
         Create(0, "NONE", true, 0, Refused(RoomError::InvalidMaxPlayers)),
         Join(1, Name65, Refused(RoomError::InvalidName)),
         Create(0, Name64, true, 8, Joined(1)),
         Join(1, Name64, Joined(2)),
         Join(1, "ELSEWHERE", NotSent()),
         Create(1, "ELSEWHERE", true, 8, NotSent()),
     }},
};

// gtest finds this through the namespace of Scenario, so the two must stay in the same one;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const Scenario& value, std::ostream* out) { *out << value.what; }

// gtest builds a new fixture for each scenario, so each has a relay of its own and no rooms or ids
// carry over.
class RoomOperations : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override { ASSERT_NE(world.server.Port(), 0) << "the relay did not start"; }

    // Performs the step and waits for what it must lead to.
    void Play(const Step& step, std::vector<ScriptedMember*>& members, ScriptedMember& lobby)
    {
        ScriptedMember& m = *members[step.member];
        RoomClient& client = m.client;
        // A member keeps its records from step to step, so the sizes are noted before the call;
        // whatever appears beyond them was caused by this step.
        const size_t creates = m.createFailures.size(), joins = m.joinFailures.size(), randoms = m.randomFailures.size();
        const size_t joinedBefore = m.Count("joined room");
        const size_t createdBefore = m.Count("created room");
        bool sent = false;
        switch (step.act) {
        case Step::Create: sent = client.CreateRoom(step.name, step.open, step.max); break;
        case Step::Join: sent = client.JoinRoom(step.name); break;
        case Step::Random: sent = client.JoinRandomRoom(); break;
        case Step::Leave: {
            ASSERT_TRUE(client.LeaveRoom());
            // The next step may count on the freed place or join another room with this same
            // client, so the leave must be complete before Play returns.
            ASSERT_TRUE(world.PumpUntil([&] { return !client.InRoom(); }));
            return;
        }
        case Step::Open: {
            const std::string room = client.RoomName();
            ASSERT_TRUE(client.SetRoomOpen(step.open));
            // A true from SetRoomOpen does not show that the server has applied the flag. The
            // lobby list comes from the server, so once the flag is seen there the next step's
            // join meets it.
            ASSERT_TRUE(world.PumpUntil([&] {
                const auto& list = lobby.client.RoomList();
                return std::any_of(list.begin(), list.end(),
                                   [&](const RoomInfo& info) { return info.name == room && info.open == step.open; });
            })) << "the lobby never saw the room's new flag";
            return;
        }
        }
        const Outcome& expect = step.expect;
        // The client turns the call down by itself, as when it is already in a room; there is
        // nothing to wait for.
        if (expect.kind == Outcome::NotSent) {
            EXPECT_FALSE(sent);
            return;
        }
        // This holds for refusals too: a 65-byte name or a size of 9 must be accepted by the call
        // and come back as a failure later.
        ASSERT_TRUE(sent);
        if (expect.kind == Outcome::Joined) {
            ASSERT_TRUE(world.PumpUntil([&] { return m.Count("joined room") > joinedBefore; }))
                << "never joined; failures: " << m.createFailures.size() << "/" << m.joinFailures.size() << "/"
                << m.randomFailures.size();
            EXPECT_EQ(client.LocalMemberId(), expect.memberId);
            if (!expect.room.empty()) {
                EXPECT_EQ(client.RoomName(), expect.room);
            }
            // Creating a room reports "created room" and then "joined room", so the first is
            // already counted when the wait for the second ends. A plain or random join must add
            // no "created room".
            EXPECT_EQ(m.Count("created room"), createdBefore + (step.act == Step::Create ? 1 : 0));
            return;
        }
        // Each kind of request has its own failure list. The same choice is made again for the
        // earlier size below; if the two differed, the wait would compare one list with the size
        // of another.
        std::vector<RoomError>& failures =
            step.act == Step::Create ? m.createFailures : step.act == Step::Join ? m.joinFailures : m.randomFailures;
        const size_t before = step.act == Step::Create ? creates : step.act == Step::Join ? joins : randoms;
        ASSERT_TRUE(world.PumpUntil([&] { return failures.size() > before; })) << "never refused";
        EXPECT_EQ(failures.back(), expect.error) << Describe(failures.back());
        // A refused member stays outside, which is what lets later steps of a scenario try again
        // with it.
        EXPECT_FALSE(client.InRoom());
    }

    RoomWorld world;
};

TEST_P(RoomOperations, EachStepLeadsWhereItShould)
{
    const Scenario& scenario = GetParam();
    std::vector<ScriptedMember*> members;
    for (int i = 0; i < scenario.members; ++i) {
        const auto other = scenario.versions.find(i);
        // The members are added in order, so a Step's index finds its member in this vector.
        members.push_back(world.Add("member" + std::to_string(i),
                                    other == scenario.versions.end() ? RoomWorld::Version : other->second));
        ASSERT_NE(members.back(), nullptr) << "member " << i << " never reached the master";
    }
    // The watcher is added after the members and kept out of their vector, so it takes no index.
    // It stays in the lobby throughout, since the Open step reads the room's flag from its list.
    ScriptedMember* lobby = world.Add("watcher");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->client.JoinLobby());
    ASSERT_TRUE(world.PumpUntil([&] { return lobby->client.InLobby(); }));

    for (size_t i = 0; i < scenario.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        Play(scenario.steps[i], members, *lobby);
        // A failed ASSERT in Play returns from Play alone. The steps after it depend on its
        // result, so the test ends here instead of reporting failures that merely follow from the
        // first.
        if (HasFatalFailure()) return;
    }
    // The members are still connected at this point, so the relay has to end with open
    // connections.
    EXPECT_TRUE(world.server.Stop()) << "the relay must end cleanly on SIGTERM";
}

// gtest allows no spaces or punctuation in a test name, so the sentence in what goes through
// CaseName first.
INSTANTIATE_TEST_SUITE_P(Scenarios, RoomOperations, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return CaseName(info.param.what); });

// For tests that need more than a list of steps. Each one gets a new relay, so ids start at 1 and
// the name ROOM_1 is free.
class RoomRelay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(world.server.Port(), 0) << "the relay did not start"; }

    // Members 1..n of one room, the first its creator; each has seen every other arrive.
    std::vector<ScriptedMember*> RoomOf(int count, const std::string& room = "ROOM_1")
    {
        std::vector<ScriptedMember*> members;
        for (int i = 0; i < count; ++i) {
            ScriptedMember* member = world.Add("player" + std::to_string(i + 1));
            // Any failure gives an empty vector, so callers check the size before they index into
            // it.
            if (!member) return {};
            if (i == 0) member->client.CreateRoom(room, true, 8);
            else member->client.JoinRoom(room);
            // Waiting for each member before adding the next makes the order of the ids certain:
            // members[0] has id 1, members[1] has id 2.
            if (!world.PumpUntil([&] { return member->client.InRoom(); })) return {};
            members.push_back(member);
        }
        // A member's list includes itself, so in a room of three each list must reach 3. The
        // earlier members hear of the later ones with some delay, hence this second wait.
        const bool allSeen = world.PumpUntil([&] {
            return std::all_of(members.begin(), members.end(),
                               [&](ScriptedMember* m) { return m->client.Members().size() == members.size(); });
        });
        return allSeen ? members : std::vector<ScriptedMember*>{};
    }

    RoomWorld world;
};

// The size must be at least 2, since the first two bytes are overwritten with the sender and the
// sequence. The rest is filled with sequence * 7 cut to a byte, so sequence 59 gives 413 - 256 =
// 157, and bytes from another event stand out.
Bytes Payload(int sender, int sequence, size_t size = 12)
{
    Bytes bytes(size, static_cast<uint8_t>(sequence * 7));
    bytes[0] = static_cast<uint8_t>(sender);
    bytes[1] = static_cast<uint8_t>(sequence);
    return bytes;
}

TEST_F(RoomRelay, AnEventReachesEveryOtherMemberInOrderWithTheSendersIdAndNeverTheSender)
{
    const std::vector<ScriptedMember*> members = RoomOf(3);
    ASSERT_EQ(members.size(), 3u);
    constexpr int PerSender = 60;
    // Interleaved, several in a frame, and with sizes that vary from nothing to 80 bytes.
    for (int sequence = 0; sequence < PerSender; ++sequence) {
        for (int sender = 0; sender < 3; ++sender) {
            // The sizes run from 2 to 80: sequence 0 gives 2, sequence 6 gives 2 + 78 = 80, and
            // sequence 7 gives 2 + 91 % 79 = 14. The receiving side repeats this formula and the
            // one for the code, so they must change together.
            const Bytes payload = Payload(sender, sequence, 2 + (sequence * 13) % 79);
            ASSERT_TRUE(members[sender]->client.RaiseEvent(static_cast<uint8_t>(50 + sequence % 9), payload, true));
        }
        // Between two pumps four rounds of three senders pile up, 12 events in all, so that many
        // of them travel together.
        if (sequence % 4 == 0) world.Pump();
    }
    ASSERT_TRUE(world.PumpUntil([&] {
        return std::all_of(members.begin(), members.end(),
                           [](ScriptedMember* m) { return m->events.size() == 2 * PerSender; });
    }));
    // The wait above ends as soon as each member has 120 events, 60 from each of the two others.
    // The extra time lets a duplicate or an echo arrive and spoil the exact count below.
    world.PumpFor(50ms);
    for (int receiver = 0; receiver < 3; ++receiver) {
        SCOPED_TRACE("receiver " + std::to_string(receiver + 1));
        const std::vector<SeenEvent>& events = members[receiver]->events;
        ASSERT_EQ(events.size(), 2u * PerSender) << "nothing more, nothing less";
        // A sender not seen before starts at 0, so its first event must be sequence 0. Order is
        // checked for each sender by itself; how the senders mix is left open.
        std::map<int, int> next; // sender id -> next sequence
        for (const SeenEvent& event : events) {
            ASSERT_NE(event.sender, members[receiver]->client.LocalMemberId()) << "an event came back to its sender";
            const int sender = event.sender - 1; // the members joined in order: ids 1, 2, 3
            ASSERT_GE(sender, 0);
            ASSERT_LT(sender, 3);
            const int sequence = next[event.sender]++;
            EXPECT_EQ(event.code, 50 + sequence % 9);
            EXPECT_EQ(event.payload, Payload(sender, sequence, 2 + (sequence * 13) % 79));
        }
    }
}

TEST_F(RoomRelay, TheLargestPayloadTravelsWholeAndOneByteMoreIsRefusedAtTheClient)
{
    const std::vector<ScriptedMember*> members = RoomOf(2);
    ASSERT_EQ(members.size(), 2u);
    Bytes largest(RoomLimits::MaxEventPayloadBytes);
    // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a lost or shifted
    // piece shows up in the comparison.
    for (size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<uint8_t>(i * 31);
    {
        // The capture ends with this block, so the log text it holds belongs to the refused call.
        ScopedLogCapture log;
        EXPECT_FALSE(members[0]->client.RaiseEvent(100, Bytes(RoomLimits::MaxEventPayloadBytes + 1, 1), true));
        EXPECT_TRUE(log.Contains("refused")) << log.Text();
    }
    ASSERT_TRUE(members[0]->client.RaiseEvent(100, largest, true));
    // A small event right behind the largest: it arrives intact only if the relay and the receiver
    // found the exact end of the one before.
    ASSERT_TRUE(members[0]->client.RaiseEvent(58, Bytes{0}, true));
    ASSERT_TRUE(world.PumpUntil([&] { return members[1]->events.size() == 2; }));
    world.PumpFor(30ms);
    ASSERT_EQ(members[1]->events.size(), 2u) << "the refused one went out";
    EXPECT_EQ(members[1]->events[0].payload, largest);
    EXPECT_EQ(members[1]->events[1].payload, Bytes{0});
}

TEST_F(RoomRelay, NoCopyOfAnEventIsKeptForALaterJoiner)
{
    const std::vector<ScriptedMember*> members = RoomOf(2);
    ASSERT_EQ(members.size(), 2u);
    ASSERT_TRUE(members[0]->client.RaiseEvent(51, Bytes{1, 2, 3}, true));
    // The event must have passed through the relay before the late member connects; otherwise it
    // could arrive as an ordinary live event.
    ASSERT_TRUE(world.PumpUntil([&] { return members[1]->events.size() == 1; }));
    ScriptedMember* late = world.Add("late");
    ASSERT_NE(late, nullptr);
    late->client.JoinRoom("ROOM_1");
    ASSERT_TRUE(world.PumpUntil([&] { return late->client.InRoom(); }));
    world.PumpFor(100ms);
    EXPECT_TRUE(late->events.empty());
    // Id 3 shows that the late member is in the same room as the two others, so the missing event
    // is not due to its being elsewhere.
    EXPECT_EQ(late->client.LocalMemberId(), 3);
}

TEST_F(RoomRelay, ArrivalsLeaversAndNicknamesReachTheOthers)
{
    ScriptedMember* ana = world.Add("Ana");
    ASSERT_NE(ana, nullptr);
    ana->client.CreateRoom("ROOM_1", true, 8);
    ASSERT_TRUE(world.PumpUntil([&] { return ana->client.InRoom(); }));
    ScriptedMember* bo = world.Add("Bo");
    ASSERT_NE(bo, nullptr);
    bo->client.JoinRoom("ROOM_1");
    // Both sides are awaited, because the joiner's own entry and the notice to Ana travel on
    // separate connections.
    ASSERT_TRUE(world.PumpUntil([&] { return !ana->entered.empty() && bo->client.InRoom(); }));
    EXPECT_EQ(ana->entered[0], (RoomMember{2, "Bo"}));
    EXPECT_EQ(bo->client.Members(), (std::vector<RoomMember>{{1, "Ana"}, {2, "Bo"}}));
    EXPECT_TRUE(bo->entered.empty()) << "a joiner hears of no arrival of its own";

    bo->client.SetNickName("Bob");
    // Bo came last and so stands last in Ana's list, which makes back() the entry to watch.
    ASSERT_TRUE(world.PumpUntil([&] { return ana->client.Members().back().nickName == "Bob"; }));
    bo->client.SetNickName(std::string(65, 'x'));
    // The long name is turned down in the call itself, so the old one can be checked without
    // pumping.
    EXPECT_EQ(bo->client.NickName(), "Bob") << "a nickname past 64 bytes is refused";

    bo->client.LeaveRoom();
    ASSERT_TRUE(world.PumpUntil([&] { return !ana->left.empty(); }));
    // The notice carries the new nickname, so the rename holds for the departure as well as for
    // the list.
    EXPECT_EQ(ana->left[0], (RoomMember{2, "Bob"}));
    EXPECT_EQ(ana->client.Members(), (std::vector<RoomMember>{{1, "Ana"}}));
    EXPECT_EQ(bo->Count("left room"), 1u);
}

// A member that is a process of its own, killed in the middle of the room: it only connects,
// greets and joins, with bytes made before it was forked, and then waits to be killed.
pid_t ForkMemberThatJoins(uint16_t port, const std::string& room, const std::string& nick)
{
    Bytes stream;
    HelloRecord hello;
    hello.appId = RoomWorld::AppId;
    hello.gameVersion = RoomWorld::Version;
    hello.nickName = nick;
    // Hello and the join go out together, without waiting for an answer to the greeting, so the
    // child never has to read or parse anything.
    NetFrame::Append(stream, RoomOp::Hello, hello);
    NetFrame::Append(stream, RoomOp::JoinRoom, NameRecord(room));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The parent returns here with the child's pid, or with -1 if the fork failed, which the
    // caller tests for.
    const pid_t child = ::fork();
    if (child != 0) return child;
    // Only calls that are safe after a fork from here on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // _exit skips the exit handlers and stream buffers inherited from the test process, which must
    // not run or be written twice. Status 3 stands for a failed connection and 4 for a failed
    // write.
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    if (::write(fd, stream.data(), stream.size()) != static_cast<ssize_t>(stream.size())) ::_exit(4);
    // pause returns after a handled signal, hence the loop. The socket stays open until the kill,
    // when the kernel closes it.
    for (;;) ::pause();
}

TEST_F(RoomRelay, AClientKilledMidRoomGivesPlayerLeftAtTheOthers)
{
    const std::vector<ScriptedMember*> members = RoomOf(2);
    ASSERT_EQ(members.size(), 2u);
    const pid_t doomed = ForkMemberThatJoins(world.server.Port(), "ROOM_1", "Doomed");
    ASSERT_GT(doomed, 0);
    // The first member has seen two arrivals, the second member and then the child; the second has
    // seen the child alone, since a joiner is not told of its own arrival.
    const bool arrived = world.PumpUntil([&] { return members[0]->entered.size() == 2 && members[1]->entered.size() == 1; });
    // The kill comes before the ASSERT, which would leave the test with the child still paused.
    if (!arrived) ::kill(doomed, SIGKILL);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(members[0]->entered.back(), (RoomMember{3, "Doomed"}));

    ASSERT_EQ(::kill(doomed, SIGKILL), 0);
    int status = 0;
    // Collects the child, so that no zombie remains, and gives the status that tells death by the
    // signal from an early _exit.
    ASSERT_EQ(::waitpid(doomed, &status, 0), doomed);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The child sends no leave request, so the closed connection is all the relay has to go by.
    ASSERT_TRUE(world.PumpUntil([&] { return members[0]->left.size() == 1 && members[1]->left.size() == 1; }));
    for (ScriptedMember* member : members) {
        EXPECT_EQ(member->left[0], (RoomMember{3, "Doomed"}));
        EXPECT_EQ(member->client.Members().size(), 2u);
    }
    EXPECT_TRUE(world.server.Alive());
}

TEST_F(RoomRelay, TheLobbyListShowsCountsAndClosedRoomsOnEveryChangeAndAnEmptiedRoomGoes)
{
    ScriptedMember* watcher = world.Add("watcher");
    ASSERT_NE(watcher, nullptr);
    watcher->client.JoinLobby();
    ASSERT_TRUE(world.PumpUntil([&] { return watcher->client.InLobby(); }));
    EXPECT_TRUE(watcher->client.RoomList().empty());
    // Compares the whole list, order included. The fields are name, members present, size and open
    // flag, so {"OPEN_ONE", 2, 8, true} is an open room with 2 of 8 places taken.
    const auto listIs = [&](std::vector<RoomInfo> expected) {
        return world.PumpUntil([&] { return watcher->client.RoomList() == expected; });
    };

    ScriptedMember* host = world.Add("host");
    ScriptedMember* guest = world.Add("guest");
    ScriptedMember* other = world.Add("other");
    ASSERT_TRUE(host && guest && other);
    host->client.CreateRoom("CLOSED_ONE", false, 4);
    // A closed room refuses joins but is still listed, with its flag false.
    ASSERT_TRUE(listIs({{"CLOSED_ONE", 1, 4, false}}));
    other->client.CreateRoom("OPEN_ONE", true, 8);
    ASSERT_TRUE(listIs({{"CLOSED_ONE", 1, 4, false}, {"OPEN_ONE", 1, 8, true}}));
    guest->client.JoinRoom("OPEN_ONE");
    ASSERT_TRUE(listIs({{"CLOSED_ONE", 1, 4, false}, {"OPEN_ONE", 2, 8, true}}));

    // A newcomer to the lobby gets the whole list at once.
    ScriptedMember* newcomer = world.Add("newcomer");
    ASSERT_NE(newcomer, nullptr);
    newcomer->client.JoinLobby();
    // No room changes after the newcomer joins the lobby, so both entries must come from the join
    // itself.
    ASSERT_TRUE(world.PumpUntil([&] { return newcomer->client.RoomList().size() == 2; }));

    host->client.LeaveRoom();
    ASSERT_TRUE(listIs({{"OPEN_ONE", 2, 8, true}})) << "an emptied room goes";
    other->client.LeaveRoom();
    ASSERT_TRUE(listIs({{"OPEN_ONE", 1, 8, true}}));
    // Guest is the last one in OPEN_ONE, and dropping the connection without leaving first must
    // empty the room as well.
    guest->client.Disconnect();
    ASSERT_TRUE(listIs({}));
    host->client.JoinRoom("CLOSED_ONE");
    ASSERT_TRUE(world.PumpUntil([&] { return !host->joinFailures.empty(); }));
    // Asking for the room by name shows that it is gone from the relay and not merely from the
    // list.
    EXPECT_EQ(host->joinFailures[0], RoomError::NoSuchRoom);

    // Leaving the lobby stops the list.
    const int updates = watcher->listUpdates;
    watcher->client.LeaveLobby();
    ASSERT_TRUE(world.PumpUntil([&] { return !watcher->client.InLobby(); }));
    other->client.CreateRoom("AFTER", true, 8);
    // The newcomer is still in the lobby, so its list shows when the relay has sent the update for
    // AFTER. Checking the watcher before that would prove nothing.
    ASSERT_TRUE(world.PumpUntil([&] { return newcomer->client.RoomList().size() == 1; }));
    EXPECT_EQ(watcher->listUpdates, updates);
    EXPECT_TRUE(watcher->client.RoomList().empty());
}

TEST_F(RoomRelay, AutomaticLobbyJoinJoinsOnConnectingAndAgainAfterARoom)
{
    ScriptedMember* member = world.Add("auto");
    ASSERT_NE(member, nullptr);
    EXPECT_FALSE(member->client.InLobby()) << "scripted members start without it";

    // Made here and not through world.Add, because the setting has to be in place before Connect.
    ScriptedMember automatic("auto2");
    automatic.client.SetAutoJoinLobby(true);
    automatic.client.Connect({"127.0.0.1", world.server.Port()}, RoomWorld::AppId, RoomWorld::Version);
    ASSERT_TRUE(world.PumpUntil([&] { return automatic.client.InLobby(); }));
    automatic.client.CreateRoom("AUTO", true, 8);
    ASSERT_TRUE(world.PumpUntil([&] { return automatic.client.InRoom(); }));
    EXPECT_FALSE(automatic.client.InLobby());
    automatic.client.LeaveRoom();
    ASSERT_TRUE(world.PumpUntil([&] { return automatic.client.InLobby(); }));
    // The test never asks for the lobby, so both "joined lobby" entries come from the setting. The
    // order is checked too: the lobby is left before the room is reported created, and entered
    // again after the room is left.
    EXPECT_EQ(automatic.calls, (std::vector<std::string>{"connected", "joined lobby", "left lobby", "created room",
                                                         "joined room", "left room", "joined lobby"}));
}

} // namespace
