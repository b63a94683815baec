// The gameplay scene's side of server play: the component and its links, the one chat panel of
// both kinds of play, and the player list's row resource.
#include "career/MainGameplay.h"
#include "career/Popup.h"
#include "multiplayer/ChatSendButton.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/Multiplayer_Gameplay.h"
#include "multiplayer/UIPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/ui/FloatingLabel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds the real Gameplay scene from its generated JSON for each test, so the tests check the
// links as the content sets them. They look components up by type with Find and compare pointers
// between them.
class ServerPlayContentTest : public ::testing::Test {
protected:
    ServerPlayContentTest()
    {
        // The roots are process-wide, so the destructor empties them again for whatever test runs
        // next.
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        std::string error;
        const fs::path file = fs::path(GAME_GENERATED_CONTENT_DIR) / "scenes/Gameplay.json";
        std::optional<Json> scene = ContentReader::ReadJsonFile(file, error);
        EXPECT_TRUE(scene) << error;
        // A constructor cannot use ASSERT, so a scene that fails to load leaves roots_ empty. Find
        // then returns null, and the tests' own null checks stop them.
        if (scene) roots_ = ContentReader::BuildScene(*scene, file.string(), error);
        EXPECT_TRUE(error.empty()) << error;
    }
    ~ServerPlayContentTest() override
    {
        // The scene's objects go before the content roots are emptied and while engine_ still
        // exists.
        roots_.clear();
        ContentRoots::Set({});
    }

    // Searches the roots in order and returns the first match, or null when no root holds a T.
    template <class T> T* Find() const
    {
        for (const auto& root : roots_) {
            if (T* found = root->GetComponentInChildren<T>(true)) return found;
        }
        return nullptr;
    }
    std::vector<std::string> RootNames() const
    {
        std::vector<std::string> names;
        for (const auto& root : roots_) names.push_back(root->name);
        return names;
    }

    // Declared before roots_, so the engine is built first and destroyed after the objects.
    Engine engine_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

TEST_F(ServerPlayContentTest, TheComponentReachesTheDriveItsLabelsListAndPopup)
{
    const MainGameplay* main = Find<MainGameplay>();
    const Multiplayer_Gameplay* server = Find<Multiplayer_Gameplay>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(main->multiplayer_gameplay.Get(), server);
    EXPECT_EQ(server->main_gameplay.Get(), main);
    ASSERT_TRUE(server->hud_parent);
    EXPECT_EQ(server->hud_parent->name, "MP_Names");
    ASSERT_TRUE(server->hud_template);
    EXPECT_NE(server->hud_template->GetComponentInChildren<ui::FloatingLabel>(true), nullptr);
    EXPECT_TRUE(server->uigrid);
    EXPECT_TRUE(server->popup && server->popup->txt_popup);
}

TEST_F(ServerPlayContentTest, TheRoomControllerIsNoLongerTheObjectTheSetUpWouldTakeForTheMenus)
{
    const Gameplay_GPGS* room = Find<Gameplay_GPGS>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->Owner().name, "RoomPlay");
    // The menu's kept object goes by this name, so no root of the gameplay scene may share it.
    for (const std::string& name : RootNames()) EXPECT_NE(name, "Multiplayer");
}

TEST_F(ServerPlayContentTest, OneChatPanelServesBothKindsOfPlay)
{
    const MainGameplay* main = Find<MainGameplay>();
    const Gameplay_GPGS* room = Find<Gameplay_GPGS>();
    const ChatSendButton* send = Find<ChatSendButton>();
    // Stops here on a missing component, as the lines below dereference all three.
    ASSERT_TRUE(main && room && send);
    ASSERT_TRUE(main->chat_textarea);
    ASSERT_TRUE(main->chat_input);
    // The same objects, not just equal ones: both kinds of play write to one list and read one
    // input, and the send button links to both.
    EXPECT_EQ(main->chat_textarea.Get(), room->textList.Get());
    EXPECT_EQ(main->chat_input.Get(), room->mInput.Get());
    EXPECT_EQ(send->room.Get(), room);
    EXPECT_EQ(send->server.Get(), main->multiplayer_gameplay.Get());
}

TEST_F(ServerPlayContentTest, ThePlayerRowShowsNameMoneyAndExperience)
{
    const SceneObject* row = Resources::Load<SceneObject>(Multiplayer_Gameplay::RowTemplate);
    ASSERT_NE(row, nullptr);
    const UIPlayer* ui = row->GetComponent<UIPlayer>();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->val_username && ui->val_money && ui->val_xp);
    // Rows sharing one label between two fields would show only the text written last.
    EXPECT_NE(ui->val_username.Get(), ui->val_money.Get());
    EXPECT_NE(ui->val_money.Get(), ui->val_xp.Get());
}

} // namespace
