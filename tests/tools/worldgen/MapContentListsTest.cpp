// The map lists and the templates behind the maps' placeholders, as the generator wrote them.
#include "WorldSurvey.h"

#include "career/MainLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Generated = GAME_GENERATED_CONTENT_DIR;

// Opened in binary so line ends reach the caller unchanged. A file that cannot be opened yields an
// empty string, not an error, so both callers assert that the file exists first.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names the template folder holds, over both content roots or the generated one only.
std::set<std::string> TemplateNames(const std::string& folder, bool generatedOnly = false)
{
    // A set, so a template found under both roots counts once.
    std::set<std::string> names;
    std::vector<fs::path> roots{Generated};
    if (!generatedOnly) roots.emplace_back(GAME_CONTENT_DIR);
    for (const fs::path& root : roots) {
        // With the error code passed in, a missing folder gives an empty iteration where the other
        // overload would throw. An empty result is therefore possible, and the tests check the
        // set's size before relying on it.
        std::error_code ignored;
        for (const auto& file : fs::directory_iterator(root / "resources" / folder, ignored)) {
            if (file.path().extension() == ".json") names.insert(file.path().stem().string());
        }
    }
    return names;
}

// Looks at the object's own components, not its children's. A missing "components" or "type" key
// falls back to an empty value and simply does not match.
bool HasComponent(const Json& object, const std::string& type)
{
    for (const Json& component : object.value("components", Json::array())) {
        if (component.value("type", "") == type) return true;
    }
    return false;
}

// Checks one scene file and gathers its results over all its root objects. The two references are
// borrowed, so the template set and the list must outlive the walk.
struct SceneWalk {
    const std::set<std::string>& templates;
    const std::vector<std::string>& list;
    std::string file;
    int fastLoaders = 0;
    std::set<std::string> used;

    // underLoader speaks of the ancestors alone: an object that carries a FastLoader itself is not
    // under one by that.
    void Visit(const Json& object, bool underLoader)
    {
        const std::string name = object.value("name", "");
        const bool loader = HasComponent(object, "FastLoader");
        fastLoaders += loader;
        if (loader && templates.count(name)) ADD_FAILURE() << file << ": a FastLoader's object bears the template name '" << name << "'";
        if (!loader && templates.count(name)) {
            used.insert(name);
            EXPECT_TRUE(underLoader) << file << ": '" << name << "' lies under no FastLoader and is never replaced";
            EXPECT_FALSE(object.contains("components") || object.contains("children"))
                << file << ": placeholder '" << name << "' is not light (pose and scale only)";
            EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << file << ": '" << name << "' is not in the map's list";
        }
        // The flag is sticky on the way down: with Loader > Group > House, House is visited with
        // true although Group carries no FastLoader.
        for (const Json& child : object.value("children", Json::array())) Visit(child, underLoader || loader);
    }
};

class MapContentListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(survey.readError.empty()) << survey.readError;
        WorldSurvey::UseContentRoots();
        engine_ = std::make_unique<Engine>(); // the survey's own engines are gone by now
    }
    // Initialised while the fixture is constructed, so the survey has run before SetUp makes the
    // test's engine.
    const WorldSurvey& survey = WorldSurvey::Get();
    std::unique_ptr<Engine> engine_;
};

TEST_F(MapContentListsTest, EveryPlaceholderHasItsTemplateInItsMapsListAndEveryEntryNamesOne)
{
    const std::set<std::string> templates = TemplateNames("Prefabs");
    ASSERT_FALSE(templates.empty());
    size_t placeholders = 0;
    for (const std::string& id : survey.mapIds) {
        const std::string& scene = survey.maps.at(id).file; // "Maps/<path>"
        SCOPED_TRACE(scene);
        // Drops the first folder: "Maps/a/b" is passed on as "a/b". Without a slash find gives
        // npos, npos + 1 wraps to 0 and the whole name stays.
        const std::string listName = MainLoader::ShortPath(scene.substr(scene.find('/') + 1));
        const fs::path listFile = Generated / "resources/MapsTXT" / (listName + ".txt");
        ASSERT_TRUE(fs::exists(listFile)) << listFile;
        const std::string text = ReadText(listFile);
        EXPECT_TRUE(text.empty() || text.back() == ',') << listFile << ": the last entry is not followed by a comma";
        std::vector<std::string> list = MainLoader::SplitList(text);
        // "A,B," splits into "A", "B" and an empty tail, which is no entry. The pop needs at least
        // one piece, for an empty text too.
        list.pop_back();
        for (const std::string& entry : list) {
            const auto* original = Resources::Load<SceneObject>("Prefabs/" + entry);
            ASSERT_NE(original, nullptr) << listFile << ": '" << entry << "' names no template";
            EXPECT_EQ(original->name, entry) << "the copies take the placeholders' names, the lookup the template's";
        }

        std::set<std::string> used;
        // A map has two scene files that share one list. Their used names are merged, so an entry
        // needed by just one of the two still counts as used.
        for (const std::string& part : {scene, scene + "_A"}) {
            std::string error;
            const Json json = WorldSurvey::ReadJson((Generated / "scenes" / (part + ".json")).string(), error);
            ASSERT_TRUE(error.empty()) << error;
            SceneWalk walk{templates, list, part, 0, {}};
            for (const Json& object : json.value("objects", Json::array())) walk.Visit(object, false);
            EXPECT_GT(walk.fastLoaders, 0) << part << ": no FastLoader";
            used.insert(walk.used.begin(), walk.used.end());
        }
        // Counts distinct names per map, not placed objects. The total only has to show at the end
        // that the loops compared something.
        placeholders += used.size();
        for (const std::string& entry : list) EXPECT_TRUE(used.count(entry)) << listFile << ": '" << entry << "' is used by none of the map's placeholders";
    }
    EXPECT_GT(placeholders, 0u);
}

TEST_F(MapContentListsTest, TheForestListsTreeKindsThatExist)
{
    const fs::path forest = Generated / "resources/forest.txt";
    ASSERT_TRUE(fs::exists(forest));
    std::vector<std::string> kinds = MainLoader::SplitList(ReadText(forest));
    // The closing comma leaves an empty last piece, so more than one piece means at least one real
    // kind.
    ASSERT_GT(kinds.size(), 1u);
    EXPECT_EQ(kinds.back(), "");
    kinds.pop_back();
    for (const std::string& kind : kinds) EXPECT_NE(Resources::Load<SceneObject>("Vegetation/" + kind), nullptr) << kind;
}

// The map pieces keep their colliders: a house still stops a truck once it stands in a map.
TEST_F(MapContentListsTest, SolidMapPiecesCarryTheirColliders)
{
    const std::set<std::string> pieces = TemplateNames("Prefabs", true);
    EXPECT_GT(pieces.size(), 10u);
    for (const std::string& name : pieces) {
        const auto* original = Resources::Load<SceneObject>("Prefabs/" + name);
        ASSERT_NE(original, nullptr) << name;
        if (name == "Lamp") continue; // a lamp post stops nothing
        bool collider = false;
        // Only components on the template's root are looked at; a collider on a child would not
        // satisfy this.
        for (const auto& component : original->Components()) collider = collider || component->TypeName() == "BoxCollider";
        EXPECT_TRUE(collider) << name;
    }
}

} // namespace
