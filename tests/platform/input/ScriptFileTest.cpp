/*
 * Checks input scripts written as JSON. The first test loads a script file, hands the backend to
 * the input module and steps the engine to chosen frames, reading the outcome through Input. The
 * second gives faulty scripts to Load and looks in the error for the part that names the mistake.
 */
#include "InputTestSupport.h"

namespace {

TEST(ScriptFileTest, AScriptFilePlaysByTimeAndByFrame)
{
    Engine engine;
    auto backend = std::make_unique<ScriptedInputBackend>();
    std::string error;
    ASSERT_TRUE(backend->LoadFile(InputFixture("drive_script.json"), error)) << error;
    // Moving the unique_ptr doesn't move the object, so this reference still reaches the backend
    // once the module owns it.
    ScriptedInputBackend& script = *backend;
    Input::Module().SetBackend(std::move(backend));
    ASSERT_TRUE(Input::Module().LoadBindingsFile(InputFixture("bindings.json")));

    auto runTo = [&engine](uint64_t frame) {
        while (engine.ClockValues().frame < frame) engine.RunFrame();
    };
    runTo(3);
    EXPECT_EQ(Input::JoystickNames(), std::vector<std::string>{"Test Wheel"});
    runTo(5);
    EXPECT_TRUE(Input::GetKeyDown("joystick 1 button 3"));
    EXPECT_TRUE(Input::GetButton("Horn"));
    // Frames last 1/60 s, so 0.1 s falls in frame 6.
    runTo(6);
    EXPECT_TRUE(Input::GetKey(Key::RightArrow)) << "pressed at 0.1 s";
    EXPECT_TRUE(Input::GetButtonUp("Horn"));
    runTo(12);
    EXPECT_FLOAT_EQ(Input::GetAxis("1_X axis"), -0.6f);
    runTo(18);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    runTo(21);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    runTo(24);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    runTo(30);
    EXPECT_EQ(Input::Acceleration(), (Vector3{0.25f, 0, -0.97f}));
    EXPECT_EQ(Input::MousePosition(), (Vector2{10, 20}));
    // Pressed at 0.1 s and held for 0.5 s, the key comes up at 0.6 s, which is frame 36. The
    // script still has events left then; by frame 40 they are used up.
    runTo(36);
    EXPECT_TRUE(Input::GetKeyUp(Key::RightArrow)) << "held for 0.5 s";
    EXPECT_FALSE(script.Finished());
    runTo(40);
    EXPECT_TRUE(Input::JoystickNames().empty());
    EXPECT_TRUE(script.Finished());
}

struct BadScript {
    const char* json;
    const char* mentions;
};

TEST(ScriptFileTest, MistakesInAScriptAreNamed)
{
    // In the fourth case the first event has a time and no action, and the error must still point
    // at the second one, counted from 0, for its unknown phase.
    const BadScript cases[] = {
        {R"({"events": [{"press": "a"}]})", "\"at\""},
        {R"({"events": [{"at": 1, "press": "nokey"}]})", "names no key"},
        {R"({"events": [{"at": 1, "jump": true}]})", "'jump'"},
        {R"({"events": [{"at": 1}, {"frame": 2, "touch": {"finger": 0, "phase": "lifted", "position": [0, 0]}}]})", "events[1]"},
        {R"({"steps": []})", "events"},
    };
    for (const BadScript& c : cases) {
        ScriptedInputBackend script;
        std::string error;
        EXPECT_FALSE(script.Load(nlohmann::json::parse(c.json), error)) << c.json;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

} // namespace
