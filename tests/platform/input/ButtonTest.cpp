/*
 * Checks what the game reads through Input for keys, mouse buttons, pads and tilt, frame by frame.
 * Most tests put events for numbered frames into the script, step the engine with RunToFrame and
 * read Input between frames. Two others press a key on the module's raw devices, one between
 * frames and one from an engine module's BeginFrame, to pin down the frame in which such a press
 * first shows.
 */
#include "InputTestSupport.h"

#include "platform/engine/SceneObject.h"

namespace {

using ButtonTest = ScriptedInputTest;

TEST_F(ButtonTest, DownAndUpLastOneFrameHeldLastsThePress)
{
    script->AtFrame(2).Press("h");
    script->AtFrame(4).Release("h");
    struct Reading {
        bool held, down, up;
    };
    // One row for each frame from 1 to 5. Pressed in frame 2 and released in 4, the button is held
    // in 2 and 3, goes down only in 2 and comes up only in 4.
    const Reading expected[] = {{false, false, false}, {true, true, false}, {true, false, false},
                                {false, false, true}, {false, false, false}};
    for (int frame = 1; frame <= 5; ++frame) {
        RunToFrame(frame);
        const Reading& want = expected[frame - 1];
        EXPECT_EQ(Input::GetButton("Horn"), want.held) << "frame " << frame;
        EXPECT_EQ(Input::GetButtonDown("Horn"), want.down) << "frame " << frame;
        EXPECT_EQ(Input::GetButtonUp("Horn"), want.up) << "frame " << frame;
        EXPECT_EQ(Input::GetKeyDown(Key::H), want.down) << "frame " << frame;
    }
}

TEST_F(ButtonTest, ATapShorterThanAFrameIsStillSeen)
{
    // Both events fall in frame 3, so down and up are both reported while the held state, taken
    // after both, is already false.
    script->AtFrame(3).Press("space").Release("space");
    RunToFrame(3);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::AnyKeyDown());
}

TEST_F(ButtonTest, PadButtonsAnswerForTheirPadOrForAnyPad)
{
    script->AtFrame(1).ConnectPad("First").ConnectPad("Second");
    script->AtFrame(2).Press(KeyInput{Key::JoystickButton7, 1});
    script->AtFrame(3).Press(KeyInput{Key::JoystickButton7, 2}).Press(KeyInput{Key::JoystickButton3, 2});
    RunToFrame(2);
    EXPECT_FALSE(Input::GetButton("Pause")) << "Pause listens to pad 2 only";
    // A key without a pad number is held when any pad holds it; here pad 1 does.
    EXPECT_TRUE(Input::GetKey(Key::JoystickButton7));
    RunToFrame(3);
    EXPECT_TRUE(Input::GetButtonDown("Pause"));
    EXPECT_TRUE(Input::GetButtonDown("Horn")) << "any pad's button 3";
    EXPECT_TRUE(Input::GetKey("joystick 2 button 3"));
    EXPECT_FALSE(Input::GetKey("joystick 1 button 3"));
    EXPECT_FALSE(Input::GetKey("joystick 3 button 3"));
}

TEST_F(ButtonTest, MouseButtonsServeAsNamedButtons)
{
    script->AtFrame(2).Press("mouse 0");
    RunToFrame(2);
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::GetKey(Key::Mouse0));
}

TEST_F(ButtonTest, PadsListInTheOrderTheyCameAndCloseUpWhenOneLeaves)
{
    script->AtFrame(1).ConnectPad("Wheel").ConnectPad("Pad");
    // Taking away pad 1 moves "Pad" from number 2 to number 1, so the press in frame 3 is
    // addressed to pad 1.
    script->AtFrame(2).DisconnectPad(1);
    script->AtFrame(3).Press(KeyInput{Key::JoystickButton0, 1});
    RunToFrame(1);
    EXPECT_EQ(Input::JoystickNames(), (std::vector<std::string>{"Wheel", "Pad"}));
    RunToFrame(3);
    EXPECT_EQ(Input::JoystickNames(), (std::vector<std::string>{"Pad"}));
    EXPECT_TRUE(Input::GetKey("joystick 1 button 0"));
}

TEST_F(ButtonTest, WhatBackendsWriteBetweenFramesShowsFromTheNextFrame)
{
    engine.RunFrame();
    Input::Module().Devices().PressKey(Key::A);
    // The press waits in the devices until the next frame begins, so readers within one frame
    // can't get different answers.
    EXPECT_FALSE(Input::GetKey(Key::A));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKeyDown(Key::A)) << "asking twice in a frame gives the same answer";
}

// Stands for the screen's event pump, whose module may run after the input module.
class LatePump : public EngineModule {
public:
    void BeginFrame() override
    {
        if (Engine::Current().ClockValues().frame == 3) Input::Module().Devices().PressKey(Key::Return);
    }
};

class ReturnWatcher : public Component {
public:
    void OnFrame() override
    {
        // Stays at 0 if the press is never seen, as the first frame run is number 1.
        if (Input::GetKeyDown(Key::Return)) seenAtFrame = Clock::Frame();
    }
    uint64_t seenAtFrame = 0;
};

TEST_F(ButtonTest, EventsPumpedLaterInBeginFrameReachTheSameFrame)
{
    engine.AddModule<LatePump>();
    auto& watcher = SceneObject::Create("Watcher").AddComponent<ReturnWatcher>();
    // The press is made while frame 3 begins. The run goes on to frame 4, so a press seen one
    // frame late would be recorded as 4 and fail.
    engine.RunFrames(4);
    EXPECT_EQ(watcher.seenAtFrame, 3u);
}

TEST_F(ButtonTest, AccelerationComesFromTheSensorElseFromTheBoundAxes)
{
    script->AtFrame(2).Press("e");
    script->AtFrame(3).Acceleration({0.1f, 0.2f, -0.9f});
    RunToFrame(1);
    // With no sensor reading and no key down, gravity points straight along -z. In frame 2 the key
    // adds 1 on x through its bound axis. In frame 3 the sensor's reading replaces the axes
    // altogether, although the key is still down.
    EXPECT_EQ(Input::Acceleration(), (Vector3{0, 0, -1}));
    RunToFrame(2);
    EXPECT_EQ(Input::Acceleration(), (Vector3{1, 0, -1}));
    RunToFrame(3);
    EXPECT_EQ(Input::Acceleration(), (Vector3{0.1f, 0.2f, -0.9f}));
}

// Uses a bare engine, since the fixture would load bindings; the resting value thus doesn't depend
// on the bindings file.
TEST(InputWithoutBindingsTest, LyingFlatWithNoSensorAndNoBindings)
{
    Engine engine;
    engine.RunFrame();
    EXPECT_EQ(Input::Acceleration(), (Vector3{0, 0, -1}));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::JoystickNames().empty());
}

} // namespace
