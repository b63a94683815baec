/*
 * Checks how axis bindings are read from JSON, both directly through InputBindings and through the
 * engine's input module. The direct tests pass in an error string and look for telling fragments
 * in it when nothing comes back. The last test goes through the module, where the same message
 * ends up in the log.
 */
#include "InputTestSupport.h"

#include "platform/input/InputBindings.h"

namespace {

TEST(BindingsTest, FixtureFileReadsEveryKindOfEntry)
{
    std::string error;
    auto bindings = InputBindings::LoadFile(InputFixture("bindings.json"), error);
    ASSERT_TRUE(bindings) << error;
    const auto& entries = bindings->Entries();
    // The lines below index as far as entry 9, so a wrong count has to stop the test here.
    ASSERT_EQ(entries.size(), 12u);

    const InputAxisEntry& keys = entries[0];
    EXPECT_EQ(keys.name, "Horizontal");
    EXPECT_EQ(keys.type, InputAxisType::KeyOrMouseButton);
    EXPECT_EQ(keys.negative, (KeyInput{Key::LeftArrow}));
    EXPECT_EQ(keys.altPositive, (KeyInput{Key::D}));
    EXPECT_TRUE(keys.snap);

    // A pad axis keeps the pad defaults for what the file leaves out.
    const InputAxisEntry& stick = entries[1];
    EXPECT_EQ(stick.type, InputAxisType::JoystickAxis);
    EXPECT_FLOAT_EQ(stick.dead, 0.2f);
    EXPECT_FLOAT_EQ(stick.sensitivity, 1.0f);
    EXPECT_FLOAT_EQ(entries[2].dead, 0.19f);
    EXPECT_TRUE(entries[2].invert);

    // The second part of a KeyInput is the pad number, so this entry means button 7 of pad 2.
    EXPECT_EQ(entries[5].altPositive, (KeyInput{Key::JoystickButton7, 2}));
    EXPECT_EQ(entries[7].type, InputAxisType::MouseMovement);
    EXPECT_EQ(entries[9].joystick, 1);
    EXPECT_TRUE(bindings->Has("Fire1"));
    EXPECT_FALSE(bindings->Has("Fire2"));
}

struct BadFile {
    std::string file;
    std::vector<std::string> mentions;
};

TEST(BindingsTest, MistakesNameTheFileTheEntryAndTheField)
{
    const BadFile cases[] = {
        {"bad_key.json", {"bad_key.json", "inputs[1]", "'Brake'", "'positive'", "left shfit"}},
        {"bad_field.json", {"inputs[0]", "'sensitivty'"}},
        {"missing.json", {"missing.json", "can't be opened"}},
    };
    for (const BadFile& c : cases) {
        std::string error;
        EXPECT_FALSE(InputBindings::LoadFile(InputFixture(c.file), error));
        // Fragments are compared, not whole messages, so the wording may change as long as these
        // parts stay in it.
        for (const std::string& word : c.mentions) EXPECT_NE(error.find(word), std::string::npos) << error;
    }
}

TEST(BindingsTest, WrongTypeIsRefused)
{
    std::string error;
    // The value is a string, as it should be, but names no kind of axis; the whole set is refused,
    // not just this entry.
    auto bindings = InputBindings::Parse(nlohmann::json::parse(R"({"inputs": [{"name": "X", "type": "stick"}]})"), error);
    EXPECT_FALSE(bindings);
    EXPECT_NE(error.find("'type'"), std::string::npos) << error;
}

TEST(BindingsTest, BadFileKeepsTheBindingsTheModuleHad)
{
    Engine engine;
    ScopedLogCapture log;
    InputModule& input = Input::Module();
    ASSERT_TRUE(input.LoadBindingsFile(InputFixture("bindings.json")));
    // A failed load must not clear what the earlier one set: "Horizontal" comes from the first
    // file and is still known.
    EXPECT_FALSE(input.LoadBindingsFile(InputFixture("bad_key.json")));
    EXPECT_TRUE(input.HasInput("Horizontal"));
    EXPECT_TRUE(log.Contains("left shfit"));
}

} // namespace
