// From the main menu to a drive on a game server, headless on the game's own content: the real
// master and two real game servers run as processes on 127.0.0.1, and the player clicks his way
// there with the mouse, through the window's pointer and the UI's routing, as a player clicks.

#include "MenuPointer.h"
#include "tests/menus/MainMenuFixture.h"
#include "tests/support/ServerProcess.h"

#include "career/MainGameplay.h"
#include "multiplayer/MasterServerAddress.h"
#include "multiplayer/Multiplayer_Gameplay.h"
#include "multiplayer/Multiplayer_Main.h"
#include "multiplayer/ServerInfo.h"
#include "multiplayer/ServerMessageTypes.h"
#include "multiplayer/UIServer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using T = ServerMessageTypes;

class ServerJoinJourneyTest : public ::testing::Test {
protected:
    ServerJoinJourneyTest() { StoredSettings::UseInMemory(); }

    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        return pointer.RunUntil(done, limit);
    }

    // What the master lists now, asked as the menu asks.
    std::vector<ServerInfo> MasterList()
    {
        std::vector<ServerInfo> list;
        NetClient asker;
        asker.RegisterHandler(NetFrame::Connected, [&](const NetMessage&) { asker.Send(T::msg_servers_list, IntegerMessage(1)); });
        asker.RegisterHandler(T::msg_servers_list, [&](const NetMessage& message) {
            ServerInfo info;
            if (message.ReadMessage(info)) list.push_back(info);
        });
        asker.Connect("127.0.0.1", master.Port());
        RunUntil([&] { return list.size() >= 2; }, std::chrono::seconds(5));
        asker.Shutdown();
        return list;
    }

    ServerProcess master{MASTERSERVER_EXECUTABLE};
    std::unique_ptr<ServerProcess> firstGame, secondGame;
    MenuWorld world;
    MenuPointer pointer{world.engine, *world.script};
};

TEST_F(ServerJoinJourneyTest, TheServerButtonListsBothServersAndTheSecondRowStartsAnOnlineDriveOnIt)
{
    ASSERT_NE(master.Port(), 0) << "the master server did not start";
    const std::string masterAddress = "127.0.0.1:" + std::to_string(master.Port());
    // One after the other, so that the master lists them in this order.
    firstGame = std::make_unique<ServerProcess>(GAMESERVER_EXECUTABLE,
                                                std::vector<std::string>{"--name", "Highway", "--max-players", "8", "--master", masterAddress});
    ASSERT_NE(firstGame->Port(), 0);
    ASSERT_TRUE(RunUntil([&] { return MasterList().size() == 1; }));
    secondGame = std::make_unique<ServerProcess>(GAMESERVER_EXECUTABLE,
                                                 std::vector<std::string>{"--name", "Harbour", "--max-players", "16", "--master", masterAddress});
    ASSERT_NE(secondGame->Port(), 0);
    ASSERT_TRUE(RunUntil([&] { return MasterList().size() == 2; }));

    world.engine.Module<MasterServerAddress>().Override({"127.0.0.1", master.Port()});
    MainMenu& menu = world.Load();
    const Ref<ui::Sprite> overlay = menu.transition;
    ASSERT_TRUE(RunUntil([&] { return !overlay || !overlay->Owner().ActiveSelf(); })) << "the opening fade is over";
    const Ref<Multiplayer_Main> servers = menu.multiplayer;
    ASSERT_TRUE(servers);

    ScopedLogCapture log;
    pointer.Click("btn_multiplayer");
    pointer.Click("btn_servers");
    ASSERT_TRUE(RunUntil([&] { return servers && servers->uiServers.size() == 2; })) << log.Text();
    EXPECT_EQ(servers->uiServers[0]->label_name->text, "Highway");
    EXPECT_EQ(servers->uiServers[0]->label_players->text, "0/8");
    EXPECT_EQ(servers->uiServers[1]->label_name->text, "Harbour");
    EXPECT_EQ(servers->uiServers[1]->label_players->text, "0/16");
    EXPECT_EQ(servers->uiServers[1]->label_ip->text, "127.0.0.1");
    EXPECT_EQ(servers->uiServers[1]->port, secondGame->Port());

    const Ref<UIServer> second = servers->uiServers[1];
    pointer.ClickWhenShown([&]() -> SceneObject* { return second && MenuPointer::TakesPresses(second->Owner()) ? &second->Owner() : nullptr; },
                           "the second row");
    EXPECT_EQ(servers->selected_server, 1);
    EXPECT_TRUE(second->selected);
    pointer.Click("btn_join");

    MainGameplay* drive = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        drive = SceneObject::FindFirst<MainGameplay>();
        return drive && drive->go;
    }, std::chrono::seconds(60))) << log.Text();
    EXPECT_EQ(Level::multiplayer, 1);
    EXPECT_TRUE(log.Contains("Connected to server")) << log.Text();

    // Server play takes the kept object's client and id over in the drive, and the object goes.
    ASSERT_TRUE(drive->multiplayer_gameplay);
    EXPECT_TRUE(drive->multiplayer_gameplay->Connected());
    EXPECT_EQ(drive->multiplayer_gameplay->network_id, 1) << "the first player on that server";
    EXPECT_FALSE(servers) << "taken over";
    EXPECT_TRUE(SceneObject::FindAll<Multiplayer_Main>().empty());

    // The player is on the second server, not the first.
    const std::vector<ServerInfo> listed = MasterList();
    ASSERT_EQ(listed.size(), 2u);
    for (const ServerInfo& info : listed) {
        EXPECT_EQ(info.curr_players, info.name == "Harbour" ? 1 : 0) << info.name;
    }
}

} // namespace
