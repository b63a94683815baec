/*
 * Runs one focus test against two separate list components, the drive's and the main menu's. The
 * parameter picks the component, and the fixture hides the difference behind a setter function and
 * a pointer to the matching static pad flag, so the test body needs to know neither type.
 */
#include "truck/GamepadButtons.h"

#include "career/MainGameplay.h"
#include "menus/GamepadButtonsMenu.h"
#include "menus/MainMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The drive's and the main menu's focus lists, each gated by its own scene's pad flag.

class GamepadButtonsTest : public ::testing::TestWithParam<int> {
protected:
    GamepadButtonsTest()
    {
        for (SceneObject** button : {&first, &second}) {
            *button = &SceneObject::Create("button");
            (*button)->AddComponent<ui::Widget>();
        }
        SceneObject& holder = SceneObject::Create("GamepadButtons");
        if (GetParam() == 0) {
            auto& list = holder.AddComponent<GamepadButtons>();
            list.buttons = {first, second};
            // The reference stays valid because the component lives in the engine's scene, and the
            // engine, declared first, is destroyed last.
            setActive = [&list](int i) { list.SetActiveBtn(i); };
            padFlag = &MainGameplay::controller_connected;
        } else {
            auto& list = holder.AddComponent<GamepadButtonsMenu>();
            list.buttons = {first, second};
            setActive = [&list](int i) { list.SetActiveBtn(i); };
            padFlag = &MainMenu::controller_connected;
        }
    }
    ~GamepadButtonsTest() override
    {
        // Both flags are static, so they are cleared whichever one the test used.
        MainGameplay::controller_connected = false;
        MainMenu::controller_connected = false;
    }

    Engine engine;
    SceneObject* first = nullptr;
    SceneObject* second = nullptr;
    bool* padFlag = nullptr;
    std::function<void(int)> setActive;
};

TEST_P(GamepadButtonsTest, FocusesTheButtonOnlyWhileItsScenesPadIsConnected)
{
    ui::UiSystem& ui = ui::UiSystem::Current();
    *padFlag = false;
    // With the pad flag off, a valid index must still focus nothing.
    setActive(1);
    EXPECT_EQ(ui.Hovered(), nullptr);
    EXPECT_EQ(ui.PadFocused(), nullptr);

    *padFlag = true;
    setActive(1);
    EXPECT_EQ(ui.Hovered(), second);
    EXPECT_EQ(ui.PadFocused(), second);
    setActive(0);
    EXPECT_EQ(ui.PadFocused(), first);
    // An index the list does not hold leaves the focus where it was.
    setActive(2);
    setActive(-1);
    EXPECT_EQ(ui.PadFocused(), first);
}

// Parameter 0 builds the drive's list and 1 the menu's; the names replace bare indices in the test
// output.
INSTANTIATE_TEST_SUITE_P(DriveAndMenu, GamepadButtonsTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Drive" : "MainMenu"; });

} // namespace
