/*
 * Compares generated gameplay content with the world index, truck table and surveyed maps that
 * WorldSurvey holds. The fixture sets the content roots, and the tests then read the built
 * Gameplay scene, the truck templates or the survey's route settings. Links between objects are
 * compared by address, so a reference to an equal object elsewhere would fail. Counts are asserted
 * before two lists are walked by one index.
 */
#include "WorldSurvey.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/MainGameplay.h"
#include "career/MapNames.h"
#include "menus/ShowroomVehicle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "truck/Vehicle.h"
#include "truck/VehicleCameras.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// What the drive start-up takes from the generated content: the final gameplay scene's cities,
// the game components of the truck templates and the settings of every traffic route.
class GameplayContentTest : public ::testing::Test {
protected:
    GameplayContentTest() { WorldSurvey::UseContentRoots(); }
    // The content roots are shared by the whole process, so they are emptied again for the next
    // test.
    ~GameplayContentTest() override { ContentRoots::Set({}); }

    // A scene's roots as the loader builds them, without bringing them alive.
    std::vector<std::unique_ptr<SceneObject>> Build(const std::string& name)
    {
        // The same string serves both steps and must be empty after each. Failures are recorded
        // without stopping, so callers still have to assert that the root they want is there.
        std::string error;
        const Json scene = WorldSurvey::ReadJson(std::string(GAME_GENERATED_CONTENT_DIR) + "/scenes/" + name + ".json", error);
        EXPECT_TRUE(error.empty()) << error;
        auto roots = ContentReader::BuildScene(scene, name, error);
        EXPECT_TRUE(error.empty()) << error;
        return roots;
    }

    // Looks at the top level only and gives the first root of that name, or null. The pointer
    // belongs to roots, which must outlive it.
    static const SceneObject* Root(const std::vector<std::unique_ptr<SceneObject>>& roots, const std::string& name)
    {
        for (const auto& root : roots) {
            if (root->name == name) return root.get();
        }
        return nullptr;
    }

    // As a member it is built before the constructor's body runs and destroyed after the
    // destructor's body, so it is there whenever the content roots change.
    Engine engine;
};

// Holds the cities and companies the scene's controller refers to against the rows of the world
// index, position by position.
TEST_F(GameplayContentTest, TheControllersCitiesAreTheWorldIndexsInIdOrder)
{
    // Owns the scene for the whole test. The main, city and company pointers below all point into
    // it.
    auto roots = Build("Gameplay");
    const SceneObject* mainObject = Root(roots, "Main");
    ASSERT_NE(mainObject, nullptr);
    const MainGameplay* main = mainObject->GetComponent<MainGameplay>();
    ASSERT_NE(main, nullptr);
    const Json& world = WorldSurvey::Get().world["cities"];
    // Equal sizes come first because world[i] is read with the controller's index, and reading
    // past the end of a JSON array is undefined.
    ASSERT_EQ(main->cities.size(), world.size());
    ASSERT_EQ(main->cities.size(), 26u) << "one per numeric map";
    for (size_t i = 0; i < main->cities.size(); ++i) {
        const City* city = main->cities[i].Get();
        ASSERT_NE(city, nullptr) << i;
        const Json& indexed = world[i];
        // A city's id is its place in the list, so city 14 must be the fifteenth entry. Companies
        // follow the same rule within their city.
        EXPECT_EQ(city->id, static_cast<int>(i));
        EXPECT_EQ(city->near_cities_dist_1, indexed["near_cities_dist_1"].get<std::vector<int>>()) << i;
        EXPECT_EQ(city->near_cities_dist_2, indexed["near_cities_dist_2"].get<std::vector<int>>()) << i;
        ASSERT_EQ(city->companies.size(), indexed["companies"].size()) << i;
        ASSERT_FALSE(city->companies.empty()) << "every destination needs a company";
        for (size_t k = 0; k < city->companies.size(); ++k) {
            const Company* company = city->companies[k].Get();
            ASSERT_NE(company, nullptr);
            const Json& row = indexed["companies"][k];
            EXPECT_EQ(company->id, static_cast<int>(k));
            EXPECT_EQ(company->company_name_id, row["company_name_id"].get<int>());
            // Both back links must lead to the very objects the walk came from.
            EXPECT_EQ(company->main.Get(), main);
            EXPECT_EQ(company->current_city.Get(), city);
            // The warehouse is the object that carries the company itself. The other three are
            // objects the company refers to. The names double as the keys of the index row.
            const std::pair<const char*, const SceneObject*> points[] = {{"warehouse", &company->Owner()},
                                                                         {"trailer_spawn", company->trailer_spawn.Get()},
                                                                         {"unload_point", company->unload_point.Get()},
                                                                         {"minimap_unload", company->minimap_unload.Get()}};
            for (auto [point, object] : points) {
                ASSERT_NE(object, nullptr) << point;
                // Compared on the ground plane within 0.05, through elements 0 and 2 of the stored
                // position. The height is not compared.
                EXPECT_NEAR(object->transform().Position().x, row[point]["position"][0].get<float>(), 0.05f) << point;
                EXPECT_NEAR(object->transform().Position().z, row[point]["position"][2].get<float>(), 0.05f) << point;
            }
        }
    }
}

// Loads the road and garage template of every truck in the table and checks that the road truck's
// links stay inside its own template.
TEST_F(GameplayContentTest, TruckTemplatesCarryTheGameComponentsLinkedInsideThemselves)
{
    for (const Json& row : WorldSurvey::Get().trucks["trucks"]) {
        const std::string id = std::to_string(row["id"].get<int>());
        auto* road = Resources::Load<SceneObject>("Trucks/truck" + id);
        auto* garage = Resources::Load<SceneObject>("Trucks_Garage/truck" + id);
        ASSERT_TRUE(road && garage) << id;
        const Vehicle* vehicle = road->GetComponent<Vehicle>();
        const VehicleController* controller = road->GetComponent<VehicleController>();
        ASSERT_TRUE(vehicle && controller) << id;
        EXPECT_EQ(controller->vehicle.Get(), vehicle) << id;
        EXPECT_EQ(vehicle->trailer_attach.Get(), &road->transform().Find("trailer_attach")->Owner()) << id;
        EXPECT_EQ(vehicle->veh_cameras.Get(), road->GetComponent<VehicleCameras>()) << id;
        // An exact comparison of floats: the tank size from the table has to arrive unchanged as
        // the starting fuel.
        EXPECT_EQ(vehicle->current_fuel_left, row["fuel_tank"].get<float>()) << "a full tank: " << id;
        EXPECT_NE(garage->GetComponent<ShowroomVehicle>(), nullptr) << id;
    }
}

TEST_F(GameplayContentTest, EveryTrafficRouteCarriesItsSettings)
{
    // Link id to whether its map lies under Highways. Places are not in here.
    std::map<std::string, bool> highways;
    for (const Json& link : WorldSurvey::Get().world["links"]) {
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the name begins with the folder.
        highways[link["id"].get<std::string>()] = link["map"].get<std::string>().rfind("Highways/", 0) == 0;
    }
    for (const std::string& id : WorldSurvey::Get().mapIds) {
        const SurveyedMap& map = WorldSurvey::Get().maps.at(id);
        // A map id that reads as a number is a place, and one that does not is a link. The
        // expectations below turn on this.
        const bool place = MapNames::IsNumericMap(id);
        ASSERT_FALSE(map.routeSettings.empty()) << id;
        for (const SurveyedRoute& route : map.routeSettings) {
            ASSERT_TRUE(route.hasSettings) << id << ": a route without its Waypoint";
            EXPECT_EQ(route.closed, place) << id << ": places loop, links run from end to end";
            // For a place the first half is false and the map is not asked. A link missing from
            // the table would be added as false, and so be expected to be no highway.
            EXPECT_EQ(route.highway, !place && highways[id]) << id;
            // The opposite of closed: a place has closed routes without trucks, a link has open
            // routes that allow them.
            EXPECT_EQ(route.allowTrucks, !place) << id;
            EXPECT_EQ(route.maxCars, 3) << id;
            // At least two points, as a single one gives no stretch to drive.
            EXPECT_GT(route.points, 1u) << id;
        }
    }
}

} // namespace
