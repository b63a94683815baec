/*
 * Adds the career world to a copy of the hand-written scene. Build finds the controller, gives it
 * references to the cities, appends the city and road node roots, points the minimap at the nodes,
 * and then lets the lightning and upgrade panel builders add their parts. Objects refer to each
 * other by path text, so the paths written here must match the names given to the objects.
 */
#include "tools/worldgen/GameplaySceneBuilder.h"

#include "tools/worldgen/CompanyLayout.h"
#include "tools/worldgen/RoadsideProps.h"
#include "tools/worldgen/UpgradePanelBuilder.h"
#include "tools/worldgen/WorldIndexBuilder.h"

namespace {

// City 7 becomes "Cities/City7", the root's name and the child's name as Cities() sets them.
std::string CityPath(int id) { return "Cities/City" + std::to_string(id); }

// The component of a type on the root object of a name, or none.
OrderedJson* FindRootComponent(OrderedJson& scene, const std::string& rootName, const std::string& type)
{
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return nullptr;
    // A root of the right name that lacks the component does not end the search, so a later root
    // of the same name can still match; one without a component list does end it.
    for (OrderedJson& root : scene["objects"]) {
        if (!root.is_object() || root.value("name", "") != rootName) continue;
        if (!root.contains("components") || !root["components"].is_array()) return nullptr;
        for (OrderedJson& component : root["components"]) {
            if (component.is_object() && component.value("type", "") == type) return &component;
        }
    }
    return nullptr;
}

} // namespace

ContentObject GameplaySceneBuilder::Cities() const
{
    ContentObject root("Cities");
    for (const CityRow& city : tables_.cities) {
        const std::string cityPath = CityPath(city.id);
        ContentObject& object = root.Child("City" + std::to_string(city.id)).At(Vec3::On(city.position));
        OrderedJson companies = OrderedJson::array();
        for (const CompanyRow& row : city.companies) {
            const std::string companyPath = cityPath + "/Company" + std::to_string(row.id);
            OrderedJson company;
            company["type"] = "Company";
            company["id"] = row.id;
            company["company_name_id"] = row.companyNameId;
            company["main"] = Components::Ref(ControllerName);
            company["current_city"] = Components::Ref(cityPath);
            company["trailer_spawn"] = Components::Ref(companyPath + "/trailer_spawn");
            company["unload_point"] = Components::Ref(companyPath + "/unload_point");
            company["minimap_unload"] = Components::Ref(companyPath + "/minimap_unload");
            // Without visuals the yard has its points and parking trigger but no gate. Add returns
            // the company object, so the record sits on the parent of the points it names.
            CompanyLayout::Add(object, row, false).With(std::move(company));
            companies.push_back(Components::Ref(companyPath));
        }
        OrderedJson record;
        record["type"] = "City";
        record["id"] = city.id;
        record["near_cities_dist_1"] = graph_.Ring(city.id, 1);
        record["near_cities_dist_2"] = graph_.Ring(city.id, 2);
        record["companies"] = std::move(companies);
        object.With(std::move(record));
    }
    return root;
}

bool GameplaySceneBuilder::Build(const OrderedJson& handWritten, OrderedJson& scene, std::string& error) const
{
    // The work happens on a copy, so after a false result the scene may hold only part of the
    // additions and should not be used.
    scene = handWritten;
    OrderedJson* controller = FindRootComponent(scene, ControllerName, "MainGameplay");
    if (!controller) {
        error = std::string("the gameplay scene has no root \"") + ControllerName + "\" with a MainGameplay";
        return false;
    }
    OrderedJson cities = OrderedJson::array();
    for (const CityRow& city : tables_.cities) cities.push_back(Components::Ref(CityPath(city.id)));
    (*controller)["cities"] = std::move(cities);
    // Finding the controller has already shown that "objects" is an array. Nothing looks for an
    // earlier "Cities" root, so building on a finished scene would add a second one.
    scene["objects"].push_back(Cities().ToJson());
    // The minimap's route starts from the road node nearest the truck.
    scene["objects"].push_back(WorldIndexBuilder(tables_, graph_).RoadNodesTemplate().ToJson());
    // The minimap is optional: without one the build carries on and no reference is written.
    if (OrderedJson* minimap = FindRootComponent(scene, MinimapName, "Minimap")) (*minimap)["map_transform"] = Components::Ref(RoadNodesName);
    // If the lightning step fails, the upgrade panel is not attempted, and the error text is left
    // to the step that failed.
    return RoadsideProps::AddLightning(scene, error) && UpgradePanelBuilder(catalogue_).AddTo(scene, error);
}
