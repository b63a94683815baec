/*
 * Checks the generated main menu as plain JSON, without building any objects from it. The fixture
 * reads the scene once per test, ForEachObject gives each object a slash-separated path, and
 * Object and Component look things up by path and type. References in the scene are written as the
 * same paths, so a test follows one by handing it back to Object. The tests cover the buttons'
 * roles, the cities to start from and the truck on show.
 */
#include "WorldSurvey.h"

#include "career/MapNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// The final "MainMenu" as the generator wrote it.
class MainMenuContentTest : public ::testing::Test {
protected:
    MainMenuContentTest()
    {
        std::string error;
        scene = WorldSurvey::ReadJson(std::string(GAME_GENERATED_CONTENT_DIR) + "/scenes/MainMenu.json", error);
        // An ASSERT cannot be used in a constructor, so a failed read is only recorded and the
        // test body still runs.
        EXPECT_TRUE(error.empty()) << error;
    }

    // Every object with its path from the scene's top.
    void ForEachObject(const std::function<void(const std::string& path, const Json& object)>& visit) const
    {
        // A std::function, because the lambda has to call itself. It visits a parent before its
        // children.
        std::function<void(const std::string&, const Json&)> walk = [&](const std::string& parent, const Json& object) {
            // A root's path is its bare name and a child adds a slash and its own: Canvas, then
            // Canvas/Panel_Main.
            const std::string path = parent.empty() ? object.value("name", "") : parent + "/" + object.value("name", "");
            visit(path, object);
            if (object.contains("children")) {
                for (const Json& child : object["children"]) walk(path, child);
            }
        };
        for (const Json& root : scene["objects"]) walk("", root);
    }

    // Gives the first component of the type, or null when there is none or the object has no
    // component list. The pointer leads into the object passed in, so that must outlive it.
    static const Json* Component(const Json& object, const std::string& type)
    {
        if (!object.contains("components")) return nullptr;
        for (const Json& component : object["components"]) {
            if (component.value("type", "") == type) return &component;
        }
        return nullptr;
    }

    const Json* Object(const std::string& wanted) const
    {
        const Json* found = nullptr;
        ForEachObject([&](const std::string& path, const Json& object) {
            // The walk cannot be stopped early, so if two objects share a path the last one wins.
            if (path == wanted) found = &object;
        });
        return found;
    }

    // The pointers from Object and Component lead into this, so it must not change while a test
    // holds them.
    Json scene;
};

// First collects the single role of each menu button, checking its links on the way, then makes
// sure the roles a player needs are on the right panels.
TEST_F(MainMenuContentTest, EveryButtonCarriesOneRoleAndReachesTheMenu)
{
    std::map<std::string, std::string> roleOf; // button path -> its flag
    ForEachObject([&](const std::string& path, const Json& object) {
        // The returns in this lambda, those of a failed ASSERT included, end the visit to one
        // object. The walk goes on with the next.
        if (!Component(object, "ui::Button")) return;
        // The server list's join control is bound to the server list itself, not to a menu role.
        if (const Json* join = Component(object, "JoinServerButton")) {
            EXPECT_FALSE(Component(object, "MainMenu_Buttons")) << path;
            EXPECT_EQ((*join)["multiplayer"]["ref"], "Multiplayer") << path;
            return;
        }
        int handlers = 0;
        // Counted by hand because Component stops at the first match and would hide a second
        // handler on the same button.
        for (const Json& component : object["components"]) handlers += component.value("type", "") == "MainMenu_Buttons";
        ASSERT_EQ(handlers, 1) << path;
        const Json& roles = *Component(object, "MainMenu_Buttons");
        std::vector<std::string> flags;
        for (const auto& [key, value] : roles.items()) {
            // Any field that is true counts as a role, and references and false values are passed
            // over. A true field that is not a role would therefore break the count of one.
            if (value.is_boolean() && value.get<bool>()) flags.push_back(key);
        }
        ASSERT_EQ(flags.size(), 1u) << path;
        EXPECT_EQ(roles["mainMenu"]["ref"], "MainMenu") << path;
        const std::string& flag = flags.front();
        EXPECT_NE(flag, "join") << path << ": a role with no action";
        EXPECT_NE(flag, "settings_engine") << path << ": a role with no action";
        // Rows of the settings panel, four of which lack the prefix. The plain settings role,
        // which opens the panel, has no underscore and is not one of them.
        const bool settingsRow = flag.starts_with("settings_") || flag == "antialiasing" || flag == "shadows" ||
                                 flag == "simple_camera" || flag == "speed_limiter";
        if (settingsRow) {
            ASSERT_TRUE(roles.contains("options")) << path;
            // The row's reference is a path, and the object there must really carry the Options
            // component.
            const Json* panel = Object(roles["options"]["ref"]);
            ASSERT_NE(panel, nullptr) << path;
            EXPECT_NE(Component(*panel, "Options"), nullptr) << path;
        }
        roleOf[path] = flag;
    });

    // Where each role must be found: the panel a player reaches it on.
    const std::multimap<std::string, std::string> needed{
        {"Canvas/Panel_Main", "continue_game"}, {"Canvas/Panel_Main", "new_game"}, {"Canvas/Panel_Main", "multiplayer"},
        {"Canvas/Panel_Main", "settings"}, {"Canvas/Panel_Main", "about"}, {"Canvas/Panel_Main", "quit"},
        {"Canvas/Panel_Main", "cloudsave"}, {"Canvas/Panel_Main_Left", "lang_eng"}, {"Canvas/Panel_Main_Left", "lang_ita"},
        {"Canvas/Panel_Main_Left", "lang_french"}, {"Canvas/Panel_Main_Left", "lang_ger"}, {"Canvas/Panel_Main_Left", "lang_spa"},
        {"Canvas/Panel_NewGame", "start_new_game"}, {"Canvas/Panel_NewGame", "back"},
        {"Canvas/Panel_NewGamePopup", "new_game_yes"}, {"Canvas/Panel_Rate", "rate"},
        {"Canvas/Panel_Settings", "settings_steeringmode_right"}, {"Canvas/Panel_Settings", "settings_resolution_left"},
        {"Canvas/Panel_Settings", "speed_limiter"}, {"Canvas/Panel_Multiplayer_Settings", "truck_prev"},
        {"Canvas/Panel_Multiplayer_Settings", "truck_next"}, {"Canvas/Panel_Multiplayer_Settings", "back_mp"},
        {"Canvas/Panel_Multiplayer_GPGS", "invite_players"}, {"Canvas/Panel_NewGameAdd", "advertisment"},
        {"Canvas/Panel_NewGameAdd", "closeAdd"}, {"Canvas/Panel_About", "about_youtube"}};
    for (const auto& [panel, flag] : needed) {
        bool found = false;
        // The slash after the panel's name matters: without it Canvas/Panel_Main would also accept
        // buttons under Canvas/Panel_Main_Left.
        for (const auto& [path, role] : roleOf) found = found || (path.starts_with(panel + "/") && role == flag);
        EXPECT_TRUE(found) << "no " << flag << " button on " << panel;
    }
}

// Follows the panel's list of cities to the buttons and checks their ids, pictures, hit boxes and
// labels.
TEST_F(MainMenuContentTest, TheNewGamePanelHoldsTheTwentyFourPlacesInIdOrder)
{
    // The index is the city's id, so Paris at index 14 must be the label of button 14.
    const char* names[24] = {"Amsterdam", "Barcelona", "Berlin", "Bern", "Bordeaux", "Bruxelles", "Budapest", "ClujNapoca",
                             "Frankfurt", "Hamburg", "Lyon", "Madrid", "Milano", "Munchen", "Paris", "Praga",
                             "Roma", "Venezia", "Warszaw", "Wien", "Copenhagen", "Stockholm", "Harlan's Factory", "Brevik's Farm"};
    const Json* panel = Object("Canvas/Panel_NewGame");
    ASSERT_NE(panel, nullptr);
    const Json* cities = Component(*panel, "Cities");
    ASSERT_NE(cities, nullptr);
    // Asserted before the loop, which reads entries 0 to 23 without a further check.
    ASSERT_EQ((*cities)["cities"].size(), 24u);
    for (int id = 0; id < 24; ++id) {
        const std::string path = (*cities)["cities"][id]["ref"];
        const Json* button = Object(path);
        ASSERT_NE(button, nullptr) << path;
        const Json* city = Component(*button, "Btn_City");
        ASSERT_NE(city, nullptr) << path;
        EXPECT_EQ((*city)["id"], id) << path;
        // The button must refer back to the panel whose list it was reached through.
        EXPECT_EQ((*city)["cities"]["ref"], "Canvas/Panel_NewGame");
        EXPECT_NE(Object((*city)["img_off"]["ref"]), nullptr) << path;
        EXPECT_NE(Object((*city)["img_on"]["ref"]), nullptr) << path;
        EXPECT_NE(Component(*button, "ui::HitBox"), nullptr) << path;
        const Json* name = Object(path + "/Name");
        ASSERT_NE(name, nullptr) << path;
        EXPECT_EQ((*Component(*name, "ui::Label"))["text"], names[id]) << path;
        // The map table is asked with the id as text and must give the same name as the label, so
        // menu and maps cannot drift apart.
        EXPECT_EQ(MapNames::GetShortMapName(std::to_string(id)), names[id]) << "a map of the map table";
    }
}

TEST_F(MainMenuContentTest, TheTruckOnShowStandsWhereTheSceneMarksIt)
{
    const Json* marker = Object("TruckOnShow");
    const Json* truck = Object("truck0");
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(truck, nullptr);
    // The stored JSON values are compared as they stand, with no tolerance, so the truck's place
    // must be an exact copy of the marker's.
    EXPECT_EQ((*truck)["position"], (*marker)["position"]);
    EXPECT_EQ((*truck)["rotation"], (*marker)["rotation"]);
    EXPECT_NE(Component(*truck, "ShowroomVehicle"), nullptr) << "the garage model";
}

} // namespace
