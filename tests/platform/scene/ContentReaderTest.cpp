/*
 * Feeds scene JSON to ContentReader and checks both outcomes: a broken document gives no roots and
 * an error that tells where the mistake is, while a good one gives objects whose fields hold the
 * written values. Each test parses first, which needs only well-formed JSON. Where that succeeds,
 * it builds the scene, and there names, types and references are checked. Both steps report
 * through the same error string, and the file name passed in serves to label those messages.
 */
#include "ContentFixture.h"

#include "platform/resources/ContentReader.h"

namespace {

using ContentReaderTest = ContentTest;

TEST_F(ContentReaderTest, MistakesNameTheFileTheObjectPathAndTheField)
{
    struct Case {
        const char* json;
        // An empty list marks a document that must build without any error.
        std::vector<std::string> fragments;
    };
    // The peer cases vary one reference. A has a Marker, so {"ref": "A"} works, while B has none
    // and is refused. Index 1 on A asks for a second Marker and gets the same message as a wrong
    // kind, but -1 is refused for the index itself.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {"bad.json", "object 'A'", "unknown component type 'Nope'"}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Marker", "sped": 1}]}]}]})",
         {"bad.json", "object 'A/B'", "component 'Marker'", "unknown field 'sped'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "count": "three"}]}]})",
         {"object 'A'", "field 'count'", "expected a number"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "count": 1.5}]}]})", {"field 'count'", "whole number"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "target": {"ref": "A/Missing"}}]}]})",
         {"object 'A'", "field 'target'", "reference 'A/Missing' names no object"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "peer": {"ref": "A"}}]}, {"name": "B"}]})", {}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "peer": {"ref": "B"}}]}, {"name": "B"}]})",
         {"field 'peer'", "not of the field's kind"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "peer": {"ref": "A", "index": 1}}]}]})",
         {"field 'peer'", "not of the field's kind"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "peer": {"ref": "A", "index": -1}}]}]})",
         {"field 'peer'", "index"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "prefab": {"asset": "Prefabs/none"}}]}]})",
         {"field 'prefab'", "missing resource 'Prefabs/none'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "mode": "Sideways"}]}]})", {"field 'mode'", "'Sideways'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "offset": [1, 2]}]}]})", {"field 'offset'", "3 numbers"}},
        {R"({"objects": [{"name": "A", "layer": 40}]})", {"object 'A'", "layer"}},
        {R"({"objects": [{"name": "A", "colour": 1}]})", {"object 'A'", "unknown key 'colour'"}},
        {R"({"things": []})", {"bad.json", "objects"}},
    };
    for (const Case& c : cases) {
        // A new string per case keeps an earlier message from satisfying a later search or
        // spoiling the empty check.
        std::string error;
        auto document = ContentReader::ParseJson(c.json, "bad.json", error);
        // All the texts parse, even the one without "objects", so each mistake is left for
        // BuildScene to find.
        ASSERT_TRUE(document) << error;
        auto roots = ContentReader::BuildScene(*document, "bad.json", error);
        if (c.fragments.empty()) {
            EXPECT_TRUE(error.empty()) << c.json << "\n" << error;
            continue;
        }
        // One mistake anywhere discards the whole scene, not just the object that holds it.
        EXPECT_TRUE(roots.empty()) << c.json;
        // The fragments are searched for separately, so the wording between them may change
        // without breaking the test.
        for (const std::string& fragment : c.fragments) {
            EXPECT_NE(error.find(fragment), std::string::npos) << "'" << fragment << "' missing from: " << error;
        }
    }
}

TEST_F(ContentReaderTest, AnIndexPicksOneOfSeveralComponentsOfTheFieldsType)
{
    std::string error;
    // The index counts components of the field's type from 0, and leaving it out picks the first.
    // The first Marker refers to one listed after it, so references cannot be resolved while the
    // components are still being read in order.
    auto document = ContentReader::ParseJson(R"({"objects": [{"name": "A", "components": [
        {"type": "Marker", "label": "first", "peer": {"ref": "A", "index": 1}},
        {"type": "Marker", "label": "second", "peer": {"ref": "A"}}]}]})",
                                             "pair.json", error);
    ASSERT_TRUE(document) << error;
    auto roots = ContentReader::BuildScene(*document, "pair.json", error);
    ASSERT_EQ(roots.size(), 1u) << error;
    const std::vector<Marker*> markers = roots[0]->GetComponents<Marker>();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->peer.Get(), markers[1]);
    EXPECT_EQ(markers[1]->peer.Get(), markers[0]);
}

TEST_F(ContentReaderTest, MalformedJsonIsAnErrorNamingTheFile)
{
    std::string error;
    // The array is never closed. The path is only a label here, since the text is passed in
    // directly.
    EXPECT_FALSE(ContentReader::ParseJson("{\"objects\": [", "maps/broken.json", error));
    EXPECT_NE(error.find("maps/broken.json"), std::string::npos);
    EXPECT_NE(error.find("malformed JSON"), std::string::npos);
}

TEST_F(ContentReaderTest, FieldsOfEveryKindAreRead)
{
    std::string error;
    auto document = ContentReader::ReadJsonFile(std::string(GAME_FIXTURES_DIR) + "/content/scenes/Alpha.json", error);
    ASSERT_TRUE(document) << error;
    auto roots = ContentReader::BuildScene(*document, "Alpha.json", error);
    // Only top-level objects are counted; the child used below is reached through its parent's
    // transform.
    ASSERT_EQ(roots.size(), 2u) << error;
    Marker* marker = roots[0]->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->count, 3);
    EXPECT_FLOAT_EQ(marker->speed, 1.5f);
    EXPECT_EQ(marker->label, "alpha");
    EXPECT_EQ(marker->offset, (Vector3{1, 2, 3}));
    // A colour byte of 128 becomes 128 / 255, about 0.502, so the reader must scale by 255 and not
    // by 256.
    EXPECT_FLOAT_EQ(marker->tint.g, 128.0f / 255.0f);
    EXPECT_EQ(marker->target.Get(), &roots[0]->transform().GetChild(0)->Owner());
    EXPECT_EQ(marker->peer.Get(), roots[1]->GetComponent<Marker>());
    EXPECT_EQ(marker->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(marker->mode, MarkerMode::Fast);
    ASSERT_TRUE(marker->prefab);
    // The field refers to the prefab's template itself, not to a copy placed in the scene.
    EXPECT_TRUE(marker->prefab->IsTemplate());
    ASSERT_TRUE(marker->settings);
    EXPECT_FLOAT_EQ(marker->settings->volume, 0.25f);
    EXPECT_FALSE(roots[1]->ActiveSelf());
    // The object and its component are switched off separately, and GetComponent still finds the
    // component on the inactive object.
    EXPECT_FALSE(roots[1]->GetComponent<Marker>()->Enabled());
    EXPECT_EQ(roots[0]->transform().GetChild(0)->Owner().layer, 8);
}

} // namespace
