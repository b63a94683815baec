/*
 * Checks that trigger zones, companies, trailers, trucks and yard gates carry the components and
 * links that go with them. Some tests read just the zones and counts that WorldSurvey gathered
 * from the maps. Others build a generated scene or load a template and walk the live objects,
 * which needs the content roots set by the fixture. Tests that look for something optional or
 * nested also count what they found, so that an empty search cannot pass unnoticed.
 */
#include "WorldSurvey.h"

#include "career/Company.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleWheel.h"
#include "traffic/Barrier.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleLight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The component each of the truck's zone tags is read with, on the zone or above it.
const std::map<std::string, std::string>& ComponentByTag()
{
    static const std::map<std::string, std::string> table{
        {"switch_map", "SwitchMap"}, {"point_gas", "Point"},   {"point_service", "Point"},
        {"point_sleep", "Point"},    {"point_warehouse", "Point"}, {"point_police", "Point"},
        {"police_trigger", "Police"}, {"auto_park", "Company"}, {"barrier", "Barrier"},
        {"caleferata", "CaleFerata"}, {"radar", "Radar"},
    };
    return table;
}

// The list also holds the components of the objects above the zone, so a type carried by a parent
// counts too. The name must match exactly.
bool Carries(const SurveyedZone& zone, const std::string& type)
{
    return std::find(zone.components.begin(), zone.components.end(), type) != zone.components.end();
}

class WorldZonesTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the survey is fetched and the engine built
    // before the roots are set for the test's own loading.
    WorldZonesTest() { WorldSurvey::UseContentRoots(); }
    // Empties the global roots so the next test in the process does not inherit them. This runs
    // before the engine member is destroyed.
    ~WorldZonesTest() override { ContentRoots::Set({}); }

    const WorldSurvey& survey = WorldSurvey::Get();
    Engine engine;
};

TEST_F(WorldZonesTest, EveryZoneOfTheMapsCarriesTheComponentItsTagIsReadWith)
{
    ASSERT_TRUE(survey.readError.empty()) << survey.readError;
    for (const auto& [id, map] : survey.maps) {
        std::map<std::string, int> count;
        for (const SurveyedZone& zone : map.zones) {
            ++count[zone.tag];
            auto wanted = ComponentByTag().find(zone.tag);
            // Zones with a tag outside the table are still counted, but no component is asked of
            // them.
            if (wanted == ComponentByTag().end()) continue;
            EXPECT_TRUE(Carries(zone, wanted->second)) << zone.path << ": tagged \"" << zone.tag << "\" without a " << wanted->second;
            if (zone.tag == "radar") {
                EXPECT_GT(zone.speedLimit, 0) << zone.path;
            }
        }
        // The digit check must come first: it keeps std::stoi from throwing on a link id that
        // starts with a letter. Id "21" is a city, while "22" is not.
        const bool city = id.find_first_not_of("0123456789") == std::string::npos && std::stoi(id) < 22;
        if (city) {
            SCOPED_TRACE("city map " + id);
            for (const char* tag : {"point_gas", "point_service", "point_sleep", "point_police", "police_trigger", "radar"}) {
                // Indexing the count adds a missing tag with 0, so an absent zone fails the
                // comparison instead of throwing.
                EXPECT_EQ(count[tag], 1) << tag;
            }
        }
        // Every yard's gate opens for the truck.
        EXPECT_EQ(count["barrier"], static_cast<int>(map.companies.size())) << map.file;
    }
}

TEST_F(WorldZonesTest, HighwayCamerasFineAbove80AndCrossingsHaveAZoneOnEachSide)
{
    const Json& links = survey.world["links"];
    int crossingMaps = 0;
    for (const Json& link : links) {
        const std::string id = link["id"].get<std::string>();
        // A link without a surveyed map makes at() throw, which fails the test rather than
        // skipping the link.
        const SurveyedMap& map = survey.maps.at(id);
        int cameras = 0, crossings = 0;
        for (const SurveyedZone& zone : map.zones) {
            if (zone.tag == "radar") {
                ++cameras;
                EXPECT_EQ(zone.speedLimit, 80) << zone.path;
            }
            crossings += zone.tag == "caleferata";
        }
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. Links whose id starts with "a" need two cameras and the others none.
        const bool highway = id.rfind("a", 0) == 0;
        EXPECT_EQ(cameras, highway ? 2 : 0) << map.file;
        // A crossing is optional on a link, but a map that has one zone of it must have exactly
        // two.
        if (crossings == 0) continue;
        ++crossingMaps;
        EXPECT_EQ(crossings, 2) << map.file << ": a zone on each side of the track";
    }
    // Without this the test would pass even if no link had a crossing at all.
    EXPECT_GT(crossingMaps, 0);
}

TEST_F(WorldZonesTest, EveryCompanyOfTheCareerHoldsItsAutoParkZone)
{
    std::string error;
    const Json scene = WorldSurvey::ReadJson(std::string(GAME_GENERATED_CONTENT_DIR) + "/scenes/Gameplay.json", error);
    ASSERT_TRUE(error.empty()) << error;
    auto roots = ContentReader::BuildScene(scene, "Gameplay", error);
    ASSERT_TRUE(error.empty()) << error;
    int companies = 0;
    for (const auto& root : roots) {
        root->VisitTree([&](const SceneObject& object) {
            const Company* company = object.GetComponent<Company>();
            if (!company) return;
            ++companies;
            int zones = 0;
            // Looks at direct children alone, so a zone nested deeper does not count and the
            // company fails with 0 zones.
            for (const auto& child : object.Children()) {
                if (child->tag != "auto_park") continue;
                ++zones;
                const Collider* trigger = child->GetComponent<Collider>();
                EXPECT_TRUE(trigger && trigger->isTrigger) << WorldSurvey::ObjectPath(*child);
                // Checks the way back as well: walking up from the zone must end at this very
                // company and not at another one in between.
                EXPECT_EQ(child->GetComponentInParent<Company>(), company);
            }
            EXPECT_EQ(zones, 1) << WorldSurvey::ObjectPath(object);
        });
    }
    EXPECT_GT(companies, 50);
}

TEST_F(WorldZonesTest, TrailerTemplatesLinkTheirHitchLegsCornersLampsAndRollingWheels)
{
    for (const Json& row : survey.trailers["trailers"]) {
        const std::string path = "Trailers/trailer" + std::to_string(row["id"].get<int>());
        SCOPED_TRACE(path);
        std::string error;
        // The cast gives null both for a failed load and for a resource of another type, so the
        // one assertion below covers both.
        auto* root = dynamic_cast<SceneObject*>(Resources::Load(path, error));
        ASSERT_NE(root, nullptr) << error;
        const Trailer* trailer = root->GetComponent<Trailer>();
        ASSERT_NE(trailer, nullptr);
        ASSERT_TRUE(trailer->trailer_attach);
        EXPECT_EQ(trailer->trailer_attach->tag, "Trailer_Attach");
        // Comparing the grandparent with the root pins the exact depth: a hitch placed directly
        // under the trailer, or three levels down, fails.
        EXPECT_EQ(trailer->trailer_attach->Parent()->Parent(), root) << "two levels below the trailer";
        ASSERT_TRUE(trailer->foot_collider);
        EXPECT_EQ(trailer->foot_collider->Owner().name, "SupportLegs");
        // A set of addresses shows that the four links lead to four different objects. If two
        // named the same corner, the size would be 3. The lamps below are checked in the same way.
        std::set<const SceneObject*> corners;
        for (const Ref<SceneObject>* corner : {&trailer->collider_check0, &trailer->collider_check1, &trailer->collider_check2,
                                              &trailer->collider_check3}) {
            ASSERT_TRUE(*corner);
            EXPECT_EQ((*corner)->Parent()->name, "CheckPoints");
            corners.insert(corner->Get());
        }
        EXPECT_EQ(corners.size(), 4u);
        std::set<const VehicleLight*> lamps;
        for (const Ref<VehicleLight>* lamp : {&trailer->stops, &trailer->blinkers_left, &trailer->blinkers_right,
                                             &trailer->rear_lights, &trailer->pozitii_spate}) {
            ASSERT_TRUE(*lamp);
            EXPECT_FALSE((*lamp)->flares.empty());
            lamps.insert(lamp->Get());
        }
        EXPECT_EQ(lamps.size(), 5u);
        EXPECT_NE(root->GetComponent<VehicleDynamics>(), nullptr);
        const Transform* wheels = root->transform().Find("Wheels");
        ASSERT_NE(wheels, nullptr);
        // Two wheels for each axle in the table: a row with 3 axles needs 6 children under
        // "Wheels", each with its own VehicleWheel.
        EXPECT_EQ(wheels->Owner().Children().size(), 2u * row["axles"].get<size_t>());
        for (const auto& wheel : wheels->Owner().Children()) EXPECT_NE(wheel->GetComponent<VehicleWheel>(), nullptr) << wheel->name;
    }
    for (const Json& row : survey.trucks["trucks"]) {
        const std::string path = "Trucks/truck" + std::to_string(row["id"].get<int>());
        std::string error;
        auto* root = dynamic_cast<SceneObject*>(Resources::Load(path, error));
        ASSERT_NE(root, nullptr) << path << ": " << error;
        const Vehicle* truck = root->GetComponent<Vehicle>();
        ASSERT_NE(truck, nullptr) << path;
        EXPECT_TRUE(truck->police_check_point) << path;
    }
}

TEST_F(WorldZonesTest, YardGatesSwingOnTheirBarriersClips)
{
    for (const auto& [id, map] : survey.maps) {
        for (const SurveyedZone& zone : map.zones) {
            // Barriers whose path does not run through a "Gate" object are left out; they need no
            // animation player here.
            if (zone.tag != "barrier" || zone.path.find("/Gate/") == std::string::npos) continue;
            EXPECT_TRUE(Carries(zone, "AnimationPlayer")) << zone.path;
        }
    }
    // The clips themselves, on the first city's yards.
    std::string error;
    const Json scene = WorldSurvey::ReadJson(std::string(GAME_GENERATED_CONTENT_DIR) + "/scenes/" + survey.maps.at("0").file + ".json", error);
    ASSERT_TRUE(error.empty()) << error;
    auto roots = ContentReader::BuildScene(scene, "yard", error);
    ASSERT_TRUE(error.empty()) << error;
    int gates = 0;
    for (const auto& root : roots) {
        root->VisitTree([&](const SceneObject& object) {
            const Barrier* barrier = object.GetComponent<Barrier>();
            // Both conditions are needed so that the count at the end can be compared with the
            // number of yards: other barriers would push it too high.
            if (!barrier || object.name != "Gate") return;
            ++gates;
            // A failed assertion returns from this lambda alone, so it protects the lines below
            // from an empty link without ending the test.
            ASSERT_TRUE(barrier->anim);
            EXPECT_NE(barrier->anim->FindClip(Barrier::OpenClip), nullptr);
            EXPECT_NE(barrier->anim->FindClip(Barrier::CloseClip), nullptr);
            // A clip that played by itself would move the gate as soon as the yard is loaded.
            EXPECT_FALSE(barrier->anim->playAutomatically);
        });
    }
    // One gate for each company of the map. It also catches a walk that found no gates and so
    // checked no clips.
    EXPECT_EQ(gates, static_cast<int>(survey.maps.at("0").companies.size()));
}

} // namespace
