/*
 * Checks what the game reads while the input module withholds keys, and after it stops. The script
 * goes on feeding the devices, and withholding hides them only from the Input calls, so the
 * module's raw frame still has everything. A button that was down meanwhile counts again only
 * after a fresh press.
 */
#include "InputTestSupport.h"

namespace {

using WithholdingTest = ScriptedInputTest;

TEST_F(WithholdingTest, WithheldPadsReadNoButtonsAndNoAxesWhileTheRawFrameStillHasThem)
{
    script->AtFrame(1).ConnectPad("Pad").Axis(1, 1, -1.0f).Press(KeyInput{Key::JoystickButton3, 1});
    RunToFrame(1);
    // Shows that both can be read beforehand, so the empty readings below are due to withholding.
    ASSERT_TRUE(Input::GetButton("Horn"));
    ASSERT_NE(Input::GetAxisRaw("Vertical"), 0.0f);

    Input::Module().SetKeysWithheld(true);
    EXPECT_FALSE(Input::GetButton("Horn")) << "hidden from the moment it starts";
    RunToFrame(2);
    EXPECT_FALSE(Input::GetButton("Horn"));
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(Input::Module().Frame().Held(KeyInput{Key::JoystickButton3, 1}));

    // The stick is analog and shows again at once; the button held through waits for a new press.
    Input::Module().SetKeysWithheld(false);
    RunToFrame(3);
    EXPECT_NE(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Horn"));
    // Events may be added while the test runs, as frame 4 is still to come.
    script->AtFrame(4).Release(KeyInput{Key::JoystickButton3, 1});
    RunToFrame(4);
    EXPECT_FALSE(Input::GetButtonUp("Horn")) << "a release the game never saw go down";
    script->AtFrame(5).Press(KeyInput{Key::JoystickButton3, 1});
    RunToFrame(5);
    EXPECT_TRUE(Input::GetButtonDown("Horn"));
}

TEST_F(WithholdingTest, AKeyPressedAndLetGoWhileWithheldNeverReachesTheGame)
{
    Input::Module().SetKeysWithheld(true);
    script->AtFrame(1).Hold(KeyInput{Key::H, 0}, 1);
    RunToFrame(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::H));
    RunToFrame(2);
    EXPECT_FALSE(Input::GetKeyUp(Key::H));
    Input::Module().SetKeysWithheld(false);
    RunToFrame(3);
    // Nothing that happened while withheld is played back later.
    EXPECT_FALSE(Input::GetKey(Key::H));
    script->AtFrame(4).Press("h");
    RunToFrame(4);
    EXPECT_TRUE(Input::GetButtonDown("Horn"));
}

}  // namespace
