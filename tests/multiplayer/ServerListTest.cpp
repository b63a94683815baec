// The main menu's server list and join on the game's own menu scene, against stand-in master and
// game servers listening on 127.0.0.1 (and 127.0.0.2) with ephemeral ports, run from the test's
// thread between frames.

#include "MenuPointer.h"
#include "tests/menus/MainMenuFixture.h"

#include "multiplayer/MasterServerAddress.h"
#include "multiplayer/Multiplayer_Main.h"
#include "multiplayer/ServerInfo.h"
#include "multiplayer/ServerMessageTypes.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/UIServer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/math/Color.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetServer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextInput.h"

#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using T = ServerMessageTypes;
using PeerId = NetServer::PeerId;

// The status label is compared with these lines word for word, so a change to the menu's wording
// has to be made here too.
constexpr const char* ConnectingText = "Connecting to server...";
constexpr const char* TimeoutText = "Timeout connection to server!";
constexpr const char* ConnectedText = "Connected successfully! Loading Game!";

ServerInfo Listed(std::string name, std::string ip, int port, int players, int limit)
{
    ServerInfo info;
    info.name = std::move(name);
    info.ip = std::move(ip);
    info.port = port;
    info.curr_players = players;
    info.max_players = limit;
    return info;
}

// One stand-in server: what it hears and what it answers, through the network layer's own server.
class StandIn {
public:
    // Both callbacks record first and call the hook after, so a hook already finds its peer in
    // peers or its type in types. They hold this, so the object has to stay where it was built.
    // Port 0 lets the system pick a free port, which Port() then tells; a failed listen is kept in
    // listenError for the test to check.
    explicit StandIn(const std::string& address = "127.0.0.1")
        : server(io, {[this](PeerId peer) {
                          peers.push_back(peer);
                          if (onConnect) onConnect(peer);
                      },
                      [this](PeerId peer, const FrameView& frame) {
                          types.push_back(frame.type);
                          if (onFrame) onFrame(peer, frame.type);
                      },
                      {}})
    {
        listenError = server.Listen(address, 0);
    }

    // Runs whatever is ready and returns without waiting, so server and engine can take turns on
    // one thread. An io_context that has run out of work counts as stopped, and poll() would do
    // nothing from then on without the restart().
    void Pump()
    {
        io.restart();
        io.poll();
    }

    int Port() const { return server.Port(); }

    // Declared ahead of server, which is built on it: members are destroyed in reverse, so the
    // server goes while its io_context still exists.
    asio::io_context io;
    NetServer server;
    std::error_code listenError;
    // Grows with each connection and never shrinks, so its size counts the connections ever made.
    // For those still open, ask server.PeerCount().
    std::vector<PeerId> peers;
    std::vector<uint16_t> types;
    std::function<void(PeerId)> onConnect;
    std::function<void(PeerId, uint16_t)> onFrame;
};

// A master that answers every request with its list, one message per server.
class StandInMaster : public StandIn {
public:
    StandInMaster()
    {
        // Takes the onFrame hook for itself, so a test that sets onFrame on the master switches
        // the answers off. The list is read when the request arrives, so a test can change it
        // between refreshes. An empty list sends nothing at all, which the menu can't tell from
        // silence.
        onFrame = [this](PeerId peer, uint16_t type) {
            if (type != T::msg_servers_list) return;
            ++requests;
            for (const ServerInfo& info : list) server.Send(peer, T::msg_servers_list, info);
        };
    }
    std::vector<ServerInfo> list;
    int requests = 0;
};

class ServerListTest : public ::testing::Test {
protected:
    ServerListTest() { StoredSettings::UseInMemory(); }

    void SetUp() override
    {
        ASSERT_FALSE(master.listenError) << master.listenError.message();
        ASSERT_FALSE(game.listenError) << game.listenError.message();
        // Set before any refresh, so that no test asks the configured master.
        world.engine.Module<MasterServerAddress>().Override({"127.0.0.1", master.Port()});
        menu = &world.Load();
        servers = menu->multiplayer.Get();
        ASSERT_NE(servers, nullptr);
        world.engine.RunFrame(); // the first frame registers the game client's handlers
    }

    void Pump()
    {
        world.engine.RunFrame();
        master.Pump();
        game.Pump();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    // The condition is looked at before the deadline and before the first frame, so one that
    // already holds costs no frame. The limit is real time; false means it ran out.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pump();
        }
        return true;
    }

    // Waits on the engine's Clock, unlike PumpUntil, and has no real-time limit of its own. It may
    // run over by part of a frame, so the tests around the ten-second time-out stay 0.2 seconds
    // clear of it on either side.
    void PumpSeconds(float seconds)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) Pump();
    }

    // Without a label the answer is a text that matches none of the expected lines, so the
    // comparison fails and nothing is dereferenced.
    std::string Status() const { return servers->msg_connection_status ? servers->msg_connection_status->text : "(no label)"; }

    // Lists the servers and waits for their rows.
    void ListServers(std::vector<ServerInfo> list)
    {
        master.list = std::move(list);
        servers->RefreshList();
        const size_t expected = master.list.size();
        // Each server in the list must be one that gets a row, or the wait runs out; the test with
        // a too short address therefore fills master.list itself. Asking for at least the expected
        // number lets surplus rows through to the caller's own count.
        ASSERT_TRUE(PumpUntil([&] { return servers->uiServers.size() >= expected; })) << servers->uiServers.size() << " rows";
    }

    // Goes the way a player's text goes: Submit() hands the field's value to manual_ip, and the
    // join takes its target from there. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void JoinTyped(const std::string& text)
    {
        ASSERT_TRUE(servers->mInput);
        servers->mInput->SetValue(text);
        servers->mInput->Submit();
        servers->JoinServer();
    }

    StandInMaster master;
    StandIn game;
    MenuWorld world;
    MainMenu* menu = nullptr;
    // A plain pointer, which doesn't notice when its object is destroyed. Tests that may lose the
    // server list to a scene change keep a Ref, which turns false.
    Multiplayer_Main* servers = nullptr;
};

TEST_F(ServerListTest, RowsStackDownFromTheTopWithTheirLabelsAndARefreshStartsAgain)
{
    ListServers({Listed("Highway", "::ffff:10.0.0.1", 7070, 2, 8), Listed("City", "::ffff:10.0.0.2", 7071, 0, 16),
                 Listed("Night", "::ffff:10.0.0.3", 7072, 5, 5)});
    ASSERT_EQ(servers->uiServers.size(), 3u);
    // Rows are 70 apart, starting at 170.
    const float heights[] = {170, 100, 30};
    const char* names[] = {"Highway", "City", "Night"};
    const char* players[] = {"2/8", "0/16", "5/5"};
    const char* addresses[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    for (size_t i = 0; i < 3; ++i) {
        const UIServer* row = servers->uiServers[i].Get();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, static_cast<int>(i));
        EXPECT_EQ(row->port, 7070 + static_cast<int>(i));
        EXPECT_FLOAT_EQ(row->transform().LocalPosition().y, heights[i]) << names[i];
        EXPECT_EQ(row->transform().Parent(), &servers->servers_grid_parent->transform());
        EXPECT_EQ(row->label_name->text, names[i]);
        EXPECT_EQ(row->label_players->text, players[i]);
        EXPECT_EQ(row->label_ip->text, addresses[i]);
        // Only the label drops the seven characters of "::ffff:".
        EXPECT_EQ(row->ip, "::ffff:" + std::string(addresses[i])) << "the row keeps the whole address";
    }
    // The place for the next row: 170 - 3 * 70 = -40.
    EXPECT_FLOAT_EQ(servers->last_server_pos, -40);

    const Ref<UIServer> firstOfTheOldList = servers->uiServers[0];
    ListServers({Listed("Highway", "::ffff:10.0.0.1", 7070, 3, 8)});
    // One more frame, so that the destruction of the old rows has taken effect before the Ref is
    // tested.
    Pump();
    EXPECT_FALSE(firstOfTheOldList) << "a refresh destroys the old rows";
    ASSERT_EQ(servers->uiServers.size(), 1u);
    // The new row is back at the top and not at -40, so a refresh also resets last_server_pos.
    EXPECT_FLOAT_EQ(servers->uiServers[0]->transform().LocalPosition().y, 170);
    EXPECT_EQ(servers->uiServers[0]->label_players->text, "3/8");
    EXPECT_EQ(master.requests, 2) << "the second refresh asks on the connection already made";
}

TEST_F(ServerListTest, AMasterThatIsNotThereIsTriedAgainWithANewClientOnTheNextRefresh)
{
    // Listening and stopping again yields a port on which nothing listens any more.
    StandIn gone;
    const int deadPort = gone.Port();
    gone.server.Stop();
    world.engine.Module<MasterServerAddress>().Override({"127.0.0.1", deadPort});
    // The list is ready from the start, so the empty rows below come from the missing connection
    // and not from an empty master.
    master.list = {Listed("Highway", "::ffff:10.0.0.1", 7070, 2, 8)};
    servers->RefreshList();
    PumpSeconds(0.5f);
    EXPECT_TRUE(servers->uiServers.empty());

    world.engine.Module<MasterServerAddress>().Override({"127.0.0.1", master.Port()});
    servers->RefreshList();
    EXPECT_TRUE(PumpUntil([&] { return servers->uiServers.size() == 1; }));
    // Just the second refresh reached the master; the failed one left no request behind to be
    // delivered late.
    EXPECT_EQ(master.requests, 1);
}

TEST_F(ServerListTest, AListedAddressTooShortForItsPrefixIsNotListed)
{
    ScopedLogCapture log;
    ListServers({Listed("Good", "::ffff:10.0.0.1", 7070, 1, 8)});
    // "1.2.3" has five characters, fewer than the seven of the prefix that would be cut off. It
    // stands first, so that a refusal which ended the whole list would lose the good server too.
    master.list = {Listed("Short", "1.2.3", 7070, 1, 8), Listed("Good", "::ffff:10.0.0.1", 7070, 1, 8)};
    servers->RefreshList();
    // The row count alone could be met by the list from before; the second request shows that this
    // answer is under way.
    ASSERT_TRUE(PumpUntil([&] { return servers->uiServers.size() == 1 && master.requests == 2; }));
    // Time for a wrongly listed second row to turn up.
    PumpSeconds(0.2f);
    ASSERT_EQ(servers->uiServers.size(), 1u);
    EXPECT_EQ(servers->uiServers[0]->label_name->text, "Good");
    // The refused server uses up no number, so a row's id stays its index in uiServers.
    EXPECT_EQ(servers->uiServers[0]->id, 0);
    EXPECT_TRUE(log.Contains("'1.2.3'")) << log.Text();
}

TEST_F(ServerListTest, TheJoinGoesToTheTypedAddressElseToTheChosenRow)
{
    struct Case {
        const char* what;
        const char* typed; // "" types nothing
        int chosenRow;     // -1 chooses none
        std::optional<Multiplayer_Main::JoinTarget> expected;
    };
    using J = Multiplayer_Main::JoinTarget;
    // There are two kinds of nothing here. No target at all means there is neither text nor row; a
    // target without a port means an address was typed but its port is unreadable, as with "77x",
    // where the digits in front don't count. A host typed alone gets 7070.
    const Case cases[] = {
        {"a listed mapped address joins the dotted one", "", 1, J{"127.0.0.2", 7444}},
        {"a typed host joins the game port", "127.0.0.1", -1, J{"127.0.0.1", 7070}},
        {"a typed host and port", "127.0.0.1:7777", -1, J{"127.0.0.1", 7777}},
        {"the typed address wins over a row", "127.0.0.1:7777", 0, J{"127.0.0.1", 7777}},
        {"a typed port that is no number", "127.0.0.1:abc", -1, J{"127.0.0.1", std::nullopt}},
        {"a port with more after it", "127.0.0.1:77x", -1, J{"127.0.0.1", std::nullopt}},
        {"no text and no row", "", -1, std::nullopt},
    };
    ListServers({Listed("One", "::ffff:127.0.0.1", 7333, 0, 8), Listed("Two", "::ffff:127.0.0.2", 7444, 0, 8)});
    for (const Case& c : cases) {
        // The typed address and the chosen index outlive a join, so both are cleared or one case
        // would decide the next.
        servers->manual_ip.clear();
        servers->selected_server = -1;
        if (c.chosenRow >= 0) servers->uiServers[static_cast<size_t>(c.chosenRow)]->OnClick();
        if (*c.typed) {
            servers->mInput->SetValue(c.typed);
            servers->mInput->Submit();
        }
        const std::optional<J> target = servers->Target();
        ASSERT_EQ(target.has_value(), c.expected.has_value()) << c.what;
        // Skips the click that gives the choice up, which is fine only while no case without a
        // target chooses a row.
        if (!target) continue;
        EXPECT_EQ(target->host, c.expected->host) << c.what;
        EXPECT_EQ(target->port, c.expected->port) << c.what;
        // OnClick() toggles. A row left chosen would be released, not chosen, by the next case
        // that clicks it.
        if (c.chosenRow >= 0) servers->uiServers[static_cast<size_t>(c.chosenRow)]->OnClick(); // gives the choice up
    }
}

TEST_F(ServerListTest, TypingNothingKeepsTheAddressAndTypingTakesTheFocus)
{
    servers->mInput->Focus();
    servers->mInput->SetValue("127.0.0.1:7777");
    servers->mInput->Submit();
    EXPECT_EQ(servers->manual_ip, "127.0.0.1:7777");
    EXPECT_FALSE(servers->mInput->Focused());
    servers->mInput->SetValue("");
    // An empty submission is ignored. As a typed address wins over a row, emptying the field does
    // not bring the join back to the chosen row.
    servers->mInput->Submit();
    EXPECT_EQ(servers->manual_ip, "127.0.0.1:7777");
}

TEST_F(ServerListTest, JoinsConnectTheGameClientToTheListedAndTheTypedServer)
{
    StandIn second("127.0.0.2");
    ASSERT_FALSE(second.listenError) << "127.0.0.2 is a loopback address on Linux: " << second.listenError.message();
    ListServers({Listed("First", "::ffff:127.0.0.1", game.Port(), 0, 8), Listed("Second", "::ffff:127.0.0.2", second.Port(), 0, 8)});
    servers->uiServers[1]->OnClick();
    servers->JoinServer();
    EXPECT_EQ(Status(), ConnectingText);
    EXPECT_TRUE(servers->connecting);
    ASSERT_TRUE(PumpUntil([&] {
        second.Pump();
        return servers->isConnected;
    }));
    EXPECT_EQ(second.peers.size(), 1u) << "the row's dotted address, not 127.0.0.1";
    EXPECT_TRUE(game.peers.empty());
    EXPECT_EQ(Status(), ConnectedText);

    // The second row is still chosen and its connection still stands; the typed address wins, and
    // the new join goes elsewhere.
    JoinTyped("127.0.0.1:" + std::to_string(game.Port()));
    // Waits on the server's side, because isConnected may still be true from the first join.
    ASSERT_TRUE(PumpUntil([&] { return game.peers.size() == 1; }));
}

TEST_F(ServerListTest, AnAddressTypedIntoThePanelAndSentWithReturnIsWhereTheJoinControlGoes)
{
    MenuPointer pointer(world.engine, *world.script, [this] {
        master.Pump();
        game.Pump();
    });
    const Ref<ui::Sprite> overlay = menu->transition;
    // The overlay may be switched off or destroyed when the fade ends; either counts. The clicks
    // wait for it.
    ASSERT_TRUE(pointer.RunUntil([&] { return !overlay || !overlay->Owner().ActiveSelf(); })) << "the opening fade is over";
    pointer.Click("btn_multiplayer");
    pointer.Click("btn_servers");
    pointer.Click("Address");
    ASSERT_TRUE(servers->mInput->Focused());
    const std::string typed = "127.0.0.1:" + std::to_string(game.Port());
    // Nothing is submitted by hand here: the address and the focus checked next show that Type()
    // ends with Return.
    pointer.Type(typed);
    EXPECT_EQ(servers->manual_ip, typed);
    EXPECT_FALSE(servers->mInput->Focused()) << "Return hands the focus back";
    pointer.Click("btn_join");
    EXPECT_TRUE(pointer.RunUntil([&] { return servers->isConnected && game.peers.size() == 1; }));
    EXPECT_EQ(Status(), ConnectedText);
}

TEST_F(ServerListTest, NoRowAndNoTextJoinsNothingAndANonNumericPortOnlyShowsTheLine)
{
    servers->JoinServer();
    EXPECT_FALSE(servers->connecting);
    EXPECT_EQ(Status(), "");

    JoinTyped("127.0.0.1:abc");
    EXPECT_EQ(Status(), ConnectingText);
    EXPECT_FALSE(servers->connecting) << "no time-out is started";
    // Eleven seconds is past the ten of the time-out, so a timer started by mistake would have
    // changed the line.
    PumpSeconds(11);
    EXPECT_EQ(Status(), ConnectingText);
    EXPECT_TRUE(game.peers.empty());
}

TEST_F(ServerListTest, RowsToggleTheirChoice)
{
    ListServers({Listed("A", "::ffff:10.0.0.1", 7070, 0, 8), Listed("B", "::ffff:10.0.0.2", 7070, 0, 8)});
    UIServer& a = *servers->uiServers[0];
    UIServer& b = *servers->uiServers[1];
    struct Step {
        UIServer* pressed;
        int selected;
        bool aChosen, bChosen;
    };
    // After the third step the index is still 1 though neither row is chosen, so selected_server
    // alone does not tell whether there is a choice; the row's own selected flag does.
    const Step steps[] = {
        {&a, 0, true, false},
        {&b, 1, false, true},
        {&b, 1, false, false}, // pressing the chosen row gives it up; the index stays
        {&a, 0, true, false},
    };
    for (const Step& step : steps) {
        step.pressed->OnClick();
        EXPECT_EQ(servers->selected_server, step.selected);
        EXPECT_EQ(a.selected, step.aChosen);
        EXPECT_EQ(b.selected, step.bChosen);
        EXPECT_EQ(a.background_img->color, step.aChosen ? Color::green : Color::white);
        EXPECT_EQ(b.background_img->color, step.bChosen ? Color::green : Color::white);
    }
    servers->RefreshList();
    EXPECT_EQ(servers->selected_server, -1) << "a refresh forgets the choice with the rows";
}

TEST_F(ServerListTest, AnUnansweredJoinTimesOutAfterTenSeconds)
{
    StandIn gone;
    const int deadPort = gone.Port();
    gone.server.Stop();
    JoinTyped("127.0.0.1:" + std::to_string(deadPort));
    // Checked at 9.8 seconds and again at about 10.2, which pins the time-out between the two.
    PumpSeconds(9.8f);
    EXPECT_EQ(Status(), ConnectingText);
    PumpSeconds(0.4f);
    EXPECT_EQ(Status(), TimeoutText);
    EXPECT_FALSE(servers->connecting);
}

TEST_F(ServerListTest, ASuccessLineStaysPastTheTimeOut)
{
    JoinTyped("127.0.0.1:" + std::to_string(game.Port()));
    ASSERT_TRUE(PumpUntil([&] { return servers->isConnected; }));
    // Runs past the ten seconds: a timer that outlived the connection would write the time-out
    // line over this one.
    PumpSeconds(11);
    EXPECT_EQ(Status(), ConnectedText);
}

TEST_F(ServerListTest, ALateConnectionShowsItsLineAndItsNetworkIdStillStartsTheDrive)
{
    // A listener whose queue is full: the kernel drops the game client's handshake until the
    // blocker is taken off the queue, so the connection comes only after the time-out.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io);
    acceptor.open(asio::ip::tcp::v4());
    acceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
    // With a backlog of 0 Linux still queues one finished connection. The blocker takes that
    // place, and the game client's handshake gets no answer.
    acceptor.listen(0);
    asio::ip::tcp::socket blocker(io);
    blocker.connect(acceptor.local_endpoint());

    JoinTyped("127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()));
    PumpSeconds(10.2f);
    ASSERT_FALSE(servers->isConnected) << "the handshake was to wait";
    EXPECT_EQ(Status(), TimeoutText);

    // Takes the blocker off the queue and so makes room. The client's system repeats its handshake
    // at growing intervals, which is why the wait below allows 40 seconds.
    asio::ip::tcp::socket first = acceptor.accept();
    // From here accept() returns at once with an error when nobody is waiting; a blocking one
    // would stop the frames that the client needs.
    acceptor.non_blocking(true);
    asio::ip::tcp::socket client(io);
    ASSERT_TRUE(PumpUntil(
        [&] {
            asio::error_code error;
            // The error is left unread, as "nobody yet" is the usual answer. Once client is open
            // it must not be passed again: accept() refuses a socket already in use.
            if (!client.is_open()) acceptor.accept(client, error);
            return servers->isConnected && client.is_open();
        },
        std::chrono::seconds(40)));
    EXPECT_EQ(Status(), ConnectedText);

    // This end is a bare socket without a NetServer, so the frame is built by hand. The write
    // blocks until all of it is handed over, and frame only has to live that long.
    std::vector<uint8_t> frame;
    ASSERT_EQ(NetFrame::Append(frame, T::msg_network_id, IntegerMessage(9)), NetFrame::Result::Written);
    asio::write(client, asio::buffer(frame));
    // The network id, not the connection, is what starts the drive, and the time-out shown earlier
    // doesn't stand in its way.
    ASSERT_TRUE(PumpUntil([&] { return Level::multiplayer == 1; }));
    EXPECT_EQ(servers->network_id, 9);
    EXPECT_EQ(Level::loadGame, 1);
    EXPECT_EQ(Level::cargo_id, -1) << "no room job rides along into a server drive";
    EXPECT_EQ(Status(), ConnectedText);
    EXPECT_TRUE(PumpUntil([&] { return Scenes::Find("Gameplay") != nullptr; }, std::chrono::seconds(60)))
        << "the menu hands over to the drive";
}

TEST_F(ServerListTest, TimeAndWeatherFromTheServerAreStoredWhenTheyAreSane)
{
    struct Case {
        int hours, mins, weather;
        float time; // stored, or the previous 3.0 when the time is no time of day
        int storedWeather; // or the previous 4
    };
    // Time and weather are judged apart: 24:00 with weather 1 keeps the old time but stores the
    // weather, and 10:15 with weather 6 does the reverse. Hours run from 0 to 23, minutes from 0
    // to 59, weather from 0 to 5; 14:30 is stored as 14 + 30 / 60 = 14.5.
    const Case cases[] = {
        {14, 30, 2, 14.5f, 2}, {0, 0, 0, 0.0f, 0}, {23, 59, 5, 23.0f + 59.0f / 60.0f, 5},
        {24, 0, 1, 3.0f, 1},   {12, 60, 3, 3.0f, 3}, {-1, 10, 3, 3.0f, 3},
        {10, 15, 6, 10.25f, 4}, {10, 15, -1, 10.25f, 4},
    };
    std::vector<PeerId> peers;
    game.onConnect = [&](PeerId peer) { peers.push_back(peer); };
    JoinTyped("127.0.0.1:" + std::to_string(game.Port()));
    ASSERT_TRUE(PumpUntil([&] { return servers->isConnected && !peers.empty(); }));
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.hours) + ":" + std::to_string(c.mins) + " weather " + std::to_string(c.weather);
        // Set afresh for each case. No accepted case gives 3.0 or 4, so finding them afterwards
        // means the value was refused.
        Level::SetGameTime(3.0f);
        Level::SetWeather(4);
        TimeWeatherMessage record;
        record.hours = c.hours;
        record.mins = c.mins;
        record.weather = c.weather;
        game.server.Send(peers.front(), T::msg_timeweather, record);
        // A refused value leaves nothing to wait for, hence a fixed time.
        PumpSeconds(0.2f);
        EXPECT_FLOAT_EQ(Level::GetGameTime(), c.time) << what;
        EXPECT_EQ(Level::GetWeather(), c.storedWeather) << what;
    }
}

TEST_F(ServerListTest, ANetworkIdWithTheMenuGoneChangesNothing)
{
    std::vector<PeerId> peers;
    game.onConnect = [&](PeerId peer) { peers.push_back(peer); };
    JoinTyped("127.0.0.1:" + std::to_string(game.Port()));
    ASSERT_TRUE(PumpUntil([&] { return servers->isConnected && !peers.empty(); }));

    const Ref<Multiplayer_Main> kept = servers;
    // A Single load takes the menu's scene away; the server list survives it with its connection,
    // but its main_menu reference turns false.
    ASSERT_TRUE(Scenes::Load("Showroom", LoadSceneMode::Single));
    PumpSeconds(0.1f);
    ASSERT_TRUE(kept) << "the server list lives on past its menu";
    EXPECT_FALSE(kept->main_menu);
    EXPECT_FALSE(kept->connecting) << "a finished load ends the timing";

    ScopedLogCapture log;
    game.server.Send(peers.front(), T::msg_network_id, IntegerMessage(5));
    PumpSeconds(0.3f);
    // Without a menu the id is neither stored nor acted on, and the log line is its one trace.
    EXPECT_EQ(Level::multiplayer, 0);
    EXPECT_EQ(kept->network_id, 0);
    EXPECT_EQ(Scenes::Active().Name(), "Showroom");
    EXPECT_TRUE(log.Contains("network id 5")) << log.Text();
}

TEST_F(ServerListTest, AFinishedSceneLoadEndsTheTiming)
{
    StandIn gone;
    const int deadPort = gone.Port();
    gone.server.Stop();
    JoinTyped("127.0.0.1:" + std::to_string(deadPort));
    ASSERT_TRUE(servers->connecting);
    // Additive leaves the menu scene loaded, so the status label can still be read at the end.
    ASSERT_TRUE(Scenes::Load("Showroom", LoadSceneMode::Additive));
    // Already false when Load() returns, with no frame run in between.
    EXPECT_FALSE(servers->connecting);
    PumpSeconds(10.5f);
    EXPECT_EQ(Status(), ConnectingText) << "no time-out once a scene has loaded";
}

TEST_F(ServerListTest, AnotherMenuVisitLeavesOneServerListWithItsClients)
{
    JoinTyped("127.0.0.1:" + std::to_string(game.Port()));
    ASSERT_TRUE(PumpUntil([&] { return servers->isConnected && game.peers.size() == 1; }));
    const Ref<Multiplayer_Main> first = servers;
    ASSERT_TRUE(first->created);

    // The first server list is still alive when the second menu brings its own. From here on the
    // fixture's servers and menu point to the earlier visit and must not be used.
    MainMenu& again = world.Load();
    Pump();
    EXPECT_FALSE(first) << "the older one goes";
    ASSERT_EQ(SceneObject::FindAll<Multiplayer_Main>().size(), 1u);
    EXPECT_EQ(SceneObject::FindFirst<Multiplayer_Main>(), again.multiplayer.Get());
    EXPECT_TRUE(PumpUntil([&] { return game.server.PeerCount() == 0; })) << "its game client was closed";
}

} // namespace

namespace {

TEST(MasterServerAddressTest, TheConfiguredTextGivesTheAddressABareHostTheMastersPort)
{
    struct Case {
        const char* text;
        std::optional<RoomAddress> expected;
    };
    // A host without a port gets 7071. An IPv6 address needs its brackets, since its own colons
    // can't be told from the one before a port: "::1" is refused and "[::1]" is taken. Port 0 and
    // a port that is no number are refused, not replaced by 7071.
    const Case cases[] = {
        {"127.0.0.1:7071", RoomAddress{"127.0.0.1", 7071}},
        {"master.local:9000", RoomAddress{"master.local", 9000}},
        {"master.local", RoomAddress{"master.local", 7071}},
        {"[::1]", RoomAddress{"::1", 7071}},
        {"[::1]:9000", RoomAddress{"::1", 9000}},
        {"", std::nullopt},
        {"::1", std::nullopt},
        {"master.local:abc", std::nullopt},
        {"master.local:0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MasterServerAddress::Parse(c.text), c.expected) << c.text;
}

TEST(MasterServerAddressTest, TheCommandLinesAddressStandsInForTheConfiguredOne)
{
    Engine engine;
    // The configured address is read from the game's content, so the root has to be set before the
    // first Get().
    ContentRoots::Set({GAME_CONTENT_DIR});
    MasterServerAddress& address = engine.Module<MasterServerAddress>();
    EXPECT_EQ(address.Get(), (RoomAddress{"127.0.0.1", 7071}));
    address.Override({"127.0.0.1", 41002});
    EXPECT_EQ(address.Get(), (RoomAddress{"127.0.0.1", 41002}));
    // The roots belong to the process and not to this engine; cleared so that later tests don't
    // inherit them.
    ContentRoots::Set({});
}

} // namespace
