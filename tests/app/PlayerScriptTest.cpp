/*
 * Checks the reading of a player script, from JSON text to a list of steps, without running any of
 * them. Parse returns the script or, on a mistake, nothing and a message in the caller's error
 * string; StepLines finds the line each step starts on, which such messages quote. LoadFile is
 * tried only on a path that does not exist.
 */
#include "app/PlayerScript.h"

#include <gtest/gtest.h>

namespace {

using Kind = PlayerStep::Kind;

TEST(PlayerScript, ReadsEveryStepKind)
{
    const std::string text = R"({"steps": [
        {"press": "w"}, {"release": "left shift"}, {"hold": "joystick button 3", "seconds": 2.5},
        {"tap": [640, 360]}, {"tap": "HUD/Panel_Right/btn_pause", "within": 4}, {"wait": 1},
        {"expect": {"log": "drive started"}, "within": 10}, {"expect": {"scene": "Gameplay"}},
        {"expect": {"activeScene": "Gameplay"}}, {"expect": {"label": "HUD/Dashboard/Speed", "above": 20, "below": 90}},
        {"type": "Ana"}
    ]})";
    std::string error;
    const auto script = PlayerScript::Parse(text, error);
    ASSERT_TRUE(script) << error;
    const auto& steps = script->Steps();
    // This must stop the test on a wrong count: the loop below runs over the steps and indexes
    // kinds, which has 11 entries, by the same number.
    ASSERT_EQ(steps.size(), 11u);
    // The order follows the text above. The form of a tap's value decides its kind: [640, 360]
    // gives TapPoint and a string gives TapButton. An expect takes its kind from the key inside
    // it.
    const Kind kinds[] = {Kind::Press,     Kind::Release,   Kind::Hold,        Kind::TapPoint,          Kind::TapButton,
                          Kind::Wait,      Kind::ExpectLog, Kind::ExpectScene, Kind::ExpectActiveScene, Kind::ExpectLabel,
                          Kind::Type};
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, kinds[i]) << steps[i].written;
        // Steps are numbered from 1, as messages name them, while the list is indexed from 0.
        EXPECT_EQ(steps[i].number, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(steps[0].key.key, Key::W);
    EXPECT_EQ(steps[1].key.key, Key::LeftShift);
    EXPECT_EQ(steps[2].seconds, 2.5);
    EXPECT_EQ(steps[3].point, (Vector2{640, 360}));
    EXPECT_EQ(steps[4].name, "HUD/Panel_Right/btn_pause");
    EXPECT_EQ(steps[4].within, 4);
    EXPECT_EQ(steps[6].within, 10);
    EXPECT_EQ(steps[7].within, 0) << "no within: must hold at once";
    EXPECT_EQ(steps[9].above, 20);
    EXPECT_EQ(steps[9].below, 90);
    // The step is written back without the spaces of the source. "label" coming before "above"
    // shows that the keys keep their order and are not sorted.
    EXPECT_EQ(steps[9].written, R"({"expect":{"label":"HUD/Dashboard/Speed","above":20,"below":90}})")
        << "as written, in the file's order";
    // One field serves several kinds: name holds a button's path for a tap and the typed text
    // here.
    EXPECT_EQ(steps[10].name, "Ana");
}

TEST(PlayerScript, EachStepKnowsItsLine)
{
    const std::string text = "{\n  \"steps\": [\n    {\"wait\": 1},\n\n    {\"tap\": [1, 2]}, {\"press\": \"a\"},\n"
                             "    {\"expect\": {\"log\": \"a, [b] {c}\"}}\n  ]\n}\n";
    EXPECT_EQ(StepLines(text), (std::vector<int>{3, 5, 5, 6}));
    // An array under another key adds no lines, even when it comes before "steps".
    EXPECT_EQ(StepLines(R"({"other": [1, 2], "steps": []})"), std::vector<int>{});
}

TEST(PlayerScript, MistakesNameTheStepAndWhy)
{
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Some limits differ by kind. A hold of 0 seconds is refused, while a wait must only not be
    // negative. "within" is refused on a wait and on a tap at a point, though a tap on a named
    // button and an expect take it. The last case is broken JSON, where there is no step to name,
    // so the message gives the line alone.
    const Case cases[] = {
        {R"({"steps": [{"wait": 1}, {"jump": 2}]})", "step 2 (line 1) {\"jump\":2}: has 'jump' where a step kind should be"},
        {"{\"steps\": [\n{\"wait\": 1},\n{\"fly\": true}]}", "step 2 (line 3)"},
        {R"({"steps": [{}]})", "has nothing where a step kind"},
        {R"({"steps": [{"press": "w", "wait": 1}]})", "two step kinds"},
        {R"({"steps": [{"press": "nokey"}]})", "press \"nokey\" names no key"},
        {R"({"steps": [{"press": 3}]})", "names no key"},
        {R"({"steps": [{"hold": "w"}]})", "needs \"seconds\""},
        {R"({"steps": [{"hold": "w", "seconds": 0}]})", "above 0"},
        {R"({"steps": [{"hold": "w", "seconds": 1, "for": 2}]})", "a hold has an unknown field 'for'"},
        {R"({"steps": [{"wait": -1}]})", "0 or more"},
        {R"({"steps": [{"wait": 1, "within": 2}]})", "unknown field 'within'"},
        {R"({"steps": [{"tap": [1]}]})", "[x, y]"},
        {R"({"steps": [{"tap": [1, 2], "within": 3}]})", "unknown field 'within'"},
        {R"({"steps": [{"tap": ""}]})", "a button's name"},
        {R"({"steps": [{"type": ""}]})", "the text to type"},
        {R"({"steps": [{"type": 3}]})", "the text to type"},
        {R"({"steps": [{"expect": "drive started"}]})", "one of log, scene, activeScene or label"},
        {R"({"steps": [{"expect": {"log": "a", "scene": "b"}}]})", "one of log"},
        {R"({"steps": [{"expect": {"log": 3}}]})", "\"log\" takes a text"},
        {R"({"steps": [{"expect": {"log": "a", "above": 3}}]})", "unknown field 'above'"},
        {R"({"steps": [{"expect": {"label": "Speed"}}]})", "needs \"above\" or \"below\""},
        {R"({"steps": [{"expect": {"label": "Speed", "above": "20"}}]})", "\"above\" takes a number"},
        {R"({"steps": [{"expect": {"scene": "Gameplay"}, "within": "soon"}]})", "\"within\" must be a number"},
        {R"({"steps": [{"expect": {"scene": "Gameplay"}, "timeout": 3}]})", "an expect has an unknown field 'timeout'"},
        {R"({"events": []})", "expected {\"steps\": [...]}"},
        {R"({"steps": [], "speed": 2})", "unknown field 'speed'"},
        {R"([])", "expected {\"steps\""},
        {"{\"steps\": [\n{\"wait\": }]}", "line 2"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PlayerScript::Parse(c.text, error)) << c.text;
        // Only a fragment is compared, so the wording around it can change without touching the
        // table.
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << "\n  said: " << error;
    }
}

TEST(PlayerScript, AFileThatIsNotThereIsNamed)
{
    std::string error;
    EXPECT_FALSE(PlayerScript::LoadFile("/nonexistent/drive.json", error));
    // The whole message is compared here: the path as it was given, then the reason.
    EXPECT_EQ(error, "/nonexistent/drive.json: can't be opened");
}

} // namespace
