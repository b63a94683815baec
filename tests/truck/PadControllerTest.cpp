/*
 * Drives a gamepad reader through simulated devices and checks the buttons, sticks and debug text
 * it reports. A test plugs pads in by name, sets raw buttons and axes, then runs an engine frame
 * so that the reader picks up the new state. The name decides how raw numbers map to the reader's
 * own codes, so one code can sit on different axes or buttons for two families. Queries take a
 * slot and a code, or a code alone to combine the pads.
 */
#include "truck/PadController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* FamilyX = "XBOX 360 For Windows";
constexpr const char* FamilyS = "NVIDIA Corporation NVIDIA Controller v01";

// Engine pad axes count from 0: the 7th axis is 6.
constexpr int Axis(int ordinal) { return ordinal - 1; }

// The reader on the game's own bindings, with pads plugged straight into the input devices.
class PadControllerTest : public ::testing::Test {
protected:
    PadControllerTest()
    {
        // A constructor cannot use the ASSERT macros, which return, so a failed load is reported
        // and the test still runs on.
        EXPECT_TRUE(Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json"));
        pads = &SceneObject::Create("Pads").AddComponent<PadController>();
    }

    int64_t Plug(const std::string& name)
    {
        // Device ids start at 1 and serve to set raw state, while the reader's slots start at 0 in
        // the order of plugging in.
        devices.ConnectGamepad(++lastId, name);
        return lastId;
    }

    // Members are built in this order, so the engine exists before the next line asks the input
    // module for its devices, and it is destroyed last.
    Engine engine;
    InputDeviceState& devices = Input::Module().Devices();
    PadController* pads = nullptr;
    int64_t lastId = 0;
};

TEST_F(PadControllerTest, TheDirectionPadReadsOnTheAxesOfEachFamily)
{
    const int64_t x = Plug(FamilyX), s = Plug(FamilyS);
    // Up is plus one on the seventh axis for family X but minus one on the sixth for family S, so
    // a mix-up of axis or sign shows here.
    devices.SetGamepadAxis(x, Axis(7), 1);
    devices.SetGamepadAxis(s, Axis(6), -1);
    engine.RunFrame();
    ASSERT_EQ(pads->PadCount(), 2);
    EXPECT_TRUE(pads->mPadData[0].up);
    EXPECT_FALSE(pads->mPadData[0].down);
    EXPECT_TRUE(pads->mPadData[1].up);
    EXPECT_FALSE(pads->mPadData[1].down);
    EXPECT_TRUE(pads->isDown(0, 6));
    EXPECT_TRUE(pads->isDown(1, 6));

    // The other way round each family reads down, and the horizontal axes left and right.
    devices.SetGamepadAxis(x, Axis(7), -1);
    devices.SetGamepadAxis(x, Axis(6), -1);
    devices.SetGamepadAxis(s, Axis(6), 1);
    devices.SetGamepadAxis(s, Axis(5), 1);
    engine.RunFrame();
    EXPECT_TRUE(pads->mPadData[0].down);
    EXPECT_TRUE(pads->mPadData[0].left);
    EXPECT_TRUE(pads->mPadData[1].down);
    EXPECT_TRUE(pads->mPadData[1].right);
}

TEST_F(PadControllerTest, SticksHaveADeadZoneAndTriggersDoNot)
{
    const int64_t x = Plug(FamilyX);
    // Stick axes at 0.15 read as zero, while the trigger at the same 0.15 comes through unchanged.
    devices.SetGamepadAxis(x, Axis(1), 0.15f);
    devices.SetGamepadAxis(x, Axis(5), -0.15f);
    devices.SetGamepadAxis(x, Axis(9), 0.15f);
    devices.SetGamepadAxis(x, Axis(10), 0.6f);
    engine.RunFrame();
    EXPECT_FLOAT_EQ(pads->getAnalog(0, 0), 0);
    EXPECT_FLOAT_EQ(pads->getAnalog(0, 3), 0);
    EXPECT_FLOAT_EQ(pads->getAnalog(0, 4), 0.15f);
    EXPECT_FLOAT_EQ(pads->getAnalog(0, 5), 0.6f);

    // Past the dead zone the raw value is kept, not rescaled from the zone's edge: 0.25 reads as
    // 0.25.
    devices.SetGamepadAxis(x, Axis(1), 0.25f);
    engine.RunFrame();
    EXPECT_FLOAT_EQ(pads->getAnalog(0, 0), 0.25f);
}

TEST_F(PadControllerTest, EachFamilyReadsItsOwnButtonsAndSticks)
{
    const int64_t x = Plug(FamilyX), s = Plug(FamilyS);
    for (int64_t pad : {x, s}) devices.PressGamepadButton(pad, 0);
    devices.PressGamepadButton(x, 7);   // pause on family X
    devices.PressGamepadButton(s, 10);  // pause on family S
    devices.SetGamepadAxis(x, Axis(4), 0.5f);
    devices.SetGamepadAxis(s, Axis(3), 0.5f);
    // Family S has its triggers in reverse order: axis 13 feeds analog code 4 and axis 12 feeds
    // code 5.
    devices.SetGamepadAxis(s, Axis(13), 0.7f);
    devices.SetGamepadAxis(s, Axis(12), 0.3f);
    engine.RunFrame();
    for (int pad : {0, 1}) {
        EXPECT_TRUE(pads->isDown(pad, 4)) << pad;   // A
        EXPECT_TRUE(pads->isDown(pad, 12)) << pad;  // pause
        EXPECT_FLOAT_EQ(pads->getAnalog(pad, 2), 0.5f) << pad;
    }
    EXPECT_FLOAT_EQ(pads->getAnalog(1, 4), 0.7f);
    EXPECT_FLOAT_EQ(pads->getAnalog(1, 5), 0.3f);
}

TEST_F(PadControllerTest, APressCountsInTheFrameTheButtonGoesDownOnly)
{
    const int64_t x = Plug(FamilyX);
    // A frame with the button up gives the press an earlier state to differ from.
    engine.RunFrame();
    devices.PressGamepadButton(x, 1);
    std::vector<bool> pressed, down;
    for (int frame = 0; frame < 3; ++frame) {
        engine.RunFrame();
        pressed.push_back(pads->isPressed(0, 5));
        down.push_back(pads->isDown(5));
    }
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(down, (std::vector<bool>{true, true, true}));
}

TEST_F(PadControllerTest, AllPadsAddTheirSticksWithinTheRangeAndAnyButtonCounts)
{
    const int64_t first = Plug(FamilyX), second = Plug("Controller (Wireless Gamepad F710)");
    // The sum 0.8 + 0.8 = 1.6 is held to 1, while -0.3 and -0.4 add up to -0.7 untouched.
    devices.SetGamepadAxis(first, Axis(1), 0.8f);
    devices.SetGamepadAxis(second, Axis(1), 0.8f);
    devices.SetGamepadAxis(first, Axis(2), -0.3f);
    devices.SetGamepadAxis(second, Axis(2), -0.4f);
    devices.PressGamepadButton(second, 3);
    engine.RunFrame();
    EXPECT_FLOAT_EQ(pads->getAnalog(0), 1);
    EXPECT_FLOAT_EQ(pads->getAnalog(1), -0.7f);
    EXPECT_TRUE(pads->isDown(3));
    EXPECT_TRUE(pads->isPressed(3));
    EXPECT_FALSE(pads->isDown(2));
}

TEST_F(PadControllerTest, WithNoPadOrAnUnknownCodeEverythingReadsFalseAndZero)
{
    engine.RunFrame();
    EXPECT_EQ(pads->PadCount(), 0);
    EXPECT_FALSE(pads->isDown(4));
    EXPECT_FALSE(pads->isPressed(4));
    EXPECT_FLOAT_EQ(pads->getAnalog(0), 0);

    // The pad has a button held, so the false results below come from the bad code or slot and not
    // from an idle pad.
    const int64_t x = Plug(FamilyX);
    devices.PressGamepadButton(x, 0);
    engine.RunFrame();
    // Twelve and five are the highest button and analog codes the other tests read; 13 and 6 lie
    // one past them.
    EXPECT_FALSE(pads->isDown(0, 13));
    EXPECT_FLOAT_EQ(pads->getAnalog(0, 6), 0);
    // Pads outside the four the reader holds.
    for (int id : {-1, 4, 100}) {
        EXPECT_FALSE(pads->isDown(id, 4)) << id;
        EXPECT_FALSE(pads->isPressed(id, 4)) << id;
        EXPECT_FLOAT_EQ(pads->getAnalog(id, 0), 0) << id;
        EXPECT_FALSE(pads->KnownPad(id)) << id;
    }
}

TEST_F(PadControllerTest, ANameHoldingAKnownNameMatches)
{
    // With text on both sides of the known name, neither an exact nor a prefix match would pass.
    Plug(std::string("USB ") + FamilyX + " (wired)");
    Plug("Broadcom Bluetooth HID");
    Plug("Some Other Pad");
    engine.RunFrame();
    EXPECT_TRUE(pads->KnownPad(0));
    EXPECT_TRUE(pads->KnownPad(1));
    EXPECT_FALSE(pads->KnownPad(2));
}

TEST_F(PadControllerTest, AnUnknownPadKeepsItsPacketAndShowsAsUnknown)
{
    const int64_t pad = Plug("Some Other Pad");
    devices.PressGamepadButton(pad, 0);
    // 0.9 is far outside the dead zone, so a zero reading means no mapping was applied.
    devices.SetGamepadAxis(pad, Axis(1), 0.9f);
    engine.RunFrame();
    EXPECT_EQ(pads->PadCount(), 1);
    EXPECT_FALSE(pads->isDown(0, 4));
    EXPECT_FLOAT_EQ(pads->getAnalog(0, 0), 0);

    const std::string overlay = pads->OverlayText();
    // Searching backwards from position 0 can match at the start and nowhere else, so this tests a
    // prefix.
    EXPECT_EQ(overlay.rfind("PadController Version:0.03    Controllers Attached :1\n"
                            "============================================\n0 Some Other Pad\n"
                            "+++DONT HAVE A HANDLER FOR THIS GAMEPAD+++\n",
                            0),
              0u)
        << overlay;
    // The raw state still shows what the pad does.
    EXPECT_NE(overlay.find(" but0:1 but1:0"), std::string::npos) << overlay;
    EXPECT_NE(overlay.find(" X axis:0.9"), std::string::npos) << overlay;
}

TEST_F(PadControllerTest, TheOverlayShowsAKnownPadsPacket)
{
    const int64_t x = Plug(FamilyX);
    devices.PressGamepadButton(x, 2);
    devices.SetGamepadAxis(x, Axis(1), 0.5f);
    engine.RunFrame();
    const std::string overlay = pads->OverlayText();
    EXPECT_NE(overlay.find("0 XBOX 360 For Windows\nX:1 Y:0 A:0 B:0 L: 0 R:0 U:0 D:0 LT:0 RT:0 LAS:0 RAS:0 Pause:0\n"
                           "LX:0.5 LY:0 RX:0 RY:0 LTRIG:0 RTRIG:0\n\n"),
              std::string::npos)
        << overlay;
}

TEST_F(PadControllerTest, AFifthPadIsNotRead)
{
    for (int i = 0; i < 5; ++i) devices.PressGamepadButton(Plug(FamilyX), 0);
    engine.RunFrame();
    EXPECT_EQ(pads->PadCount(), PadController::mMAXCONTROLLERS);
    EXPECT_EQ(pads->mPadName.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pads->isDown(i, 4)) << i;
    EXPECT_FALSE(pads->isDown(4, 4));
    // An entry opens with its slot number on a new line, so this text would begin the fifth pad's
    // entry.
    EXPECT_EQ(pads->OverlayText().find("\n4 "), std::string::npos);
}

TEST_F(PadControllerTest, AnUnpluggedPadIsNoLongerCountedAndLeavesItsLastPacket)
{
    const int64_t x = Plug(FamilyX);
    devices.PressGamepadButton(x, 0);
    engine.RunFrame();
    devices.DisconnectGamepad(x);
    engine.RunFrame();
    EXPECT_EQ(pads->PadCount(), 0);
    EXPECT_FALSE(pads->isDown(4));
    // The slot is not cleared on unplugging, so code that reads mPadData directly has to check
    // PadCount first.
    EXPECT_TRUE(pads->mPadData[0].butA);
}

} // namespace
