/*
 * Loads the generated truck, trailer, effect and world templates and compares their object trees
 * and components with the survey's tables. Each truck comes in a road, a garage and a multiplayer
 * form, and the tests check what these share, such as hitch and wheels, and what sets them apart,
 * such as drivetrain and wheel physics. Trailers are checked for their hitch trigger and, for
 * explosive cargo, the pieces that come loose. Much of this works by object name and tree
 * position, so renaming or moving an object in a template can fail a test here though nothing
 * looks different.
 */
#include "WorldSurvey.h"

#include "career/Company.h"
#include "career/ExplosiveCargo.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/SurfaceTable.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleWheel.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/ParticleEmitter.h"
#include "truck/Vehicle.h"
#include "truck/VehicleCameras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Visits the object itself first and then goes depth first through its children, without asking
// whether they are active, so hidden parts are checked too.
void Walk(const SceneObject& object, const std::function<void(const SceneObject&)>& visit)
{
    visit(object);
    for (const auto& child : object.Children()) Walk(*child, visit);
}

// The engine is a member, so it exists before the constructor body sets the content roots and is
// still there when the destructor body clears them.
class VehicleTemplatesTest : public ::testing::Test {
protected:
    VehicleTemplatesTest() { WorldSurvey::UseContentRoots(); }
    ~VehicleTemplatesTest() override { ContentRoots::Set({}); }

    // A failed load is recorded without ending the test. Many loops below then simply continue, so
    // one broken template does not hide the results of the others.
    SceneObject* Load(const std::string& path)
    {
        std::string error;
        auto* root = dynamic_cast<SceneObject*>(Resources::Load(path, error));
        EXPECT_NE(root, nullptr) << path << ": " << error;
        return root;
    }

    // A view change moves meshes to another render layer; a collider beside a mesh would move too.
    static void ExpectCollidersApartFromMeshes(const std::string& path, const SceneObject& root)
    {
        // The rule holds for each object by itself: a collider on the parent or child of a mesh
        // passes.
        Walk(root, [&](const SceneObject& object) {
            EXPECT_FALSE(object.GetComponent<Collider>() && object.GetComponent<MeshRenderer>())
                << path << ": " << WorldSurvey::ObjectPath(object) << ": a collider shares its object with a mesh";
        });
    }

    Engine engine;
};

TEST_F(VehicleTemplatesTest, EveryTruckTemplateLoadsWithHitchWheelsAndBody)
{
    const Json& trucks = WorldSurvey::Get().trucks["trucks"];
    // Pins the table's size, since a short or empty table would let the loop below pass with
    // little or nothing checked.
    ASSERT_EQ(trucks.size(), 41u);
    for (const Json& truck : trucks) {
        const std::string id = std::to_string(truck["id"].get<int>());
        for (const char* folder : {"Trucks/truck", "Trucks_Garage/truck", "Trucks_Multiplayer/truck"}) {
            const std::string path = folder + id;
            SceneObject* root = Load(path);
            if (!root) continue;
            ExpectCollidersApartFromMeshes(path, *root);
            EXPECT_NE(root->transform().Find("trailer_attach"), nullptr) << path << ": no hitch";
            Transform* wheels = root->transform().Find("Wheels");
            ASSERT_NE(wheels, nullptr) << path;
            // Two wheels for each axle, as direct children of Wheels: a truck with three axles
            // needs six. Any other object placed there would upset the count.
            EXPECT_EQ(wheels->Owner().Children().size(), 2u * truck["axles"].get<size_t>()) << path;
        }
        // The mass is compared for the road form alone; the garage and multiplayer forms are not
        // asked for a body.
        SceneObject* road = Load("Trucks/truck" + id);
        if (!road) continue;
        const RigidBody* body = road->GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr) << "Trucks/truck" << id << ": no body";
        EXPECT_FLOAT_EQ(body->mass, truck["mass"].get<float>()) << "Trucks/truck" << id;
    }
}

TEST_F(VehicleTemplatesTest, RemoteTrucksCarryTheirControllerAndTheNameAnchorAboveTheCab)
{
    for (const Json& truck : WorldSurvey::Get().trucks["trucks"]) {
        const std::string path = "Trucks_Multiplayer/truck" + std::to_string(truck["id"].get<int>());
        SceneObject* remote = Load(path);
        if (!remote) continue;
        const VehicleMultiplayer* controller = remote->GetComponent<VehicleMultiplayer>();
        ASSERT_NE(controller, nullptr) << path;
        // The reference must be set before its name is read. Comparing the name then catches a
        // field that points at the wrong object.
        ASSERT_TRUE(controller->hud_text_pos) << path;
        EXPECT_EQ(controller->hud_text_pos->name, "hud_text_pos") << path;
        // The height is local, so it counts from the anchor's parent and does not depend on where
        // the truck stands.
        EXPECT_GT(controller->hud_text_pos->transform().LocalPosition().y, 3) << path << ": above the cab";
        ASSERT_TRUE(controller->trailer_attach) << path;
        EXPECT_EQ(controller->trailer_attach->name, "trailer_attach") << path;
    }
}

TEST_F(VehicleTemplatesTest, RoadTrucksDriveWithTheirTableDrivetrainAndOnlyThey)
{
    for (const Json& truck : WorldSurvey::Get().trucks["trucks"]) {
        const std::string path = "Trucks/truck" + std::to_string(truck["id"].get<int>());
        SceneObject* road = Load(path);
        if (!road) continue;
        const Drivetrain* drivetrain = road->GetComponent<Drivetrain>();
        ASSERT_NE(drivetrain, nullptr) << path;
        EXPECT_NE(road->GetComponent<VehicleDynamics>(), nullptr) << path;
        EXPECT_NE(road->GetComponent<SurfaceTable>(), nullptr) << path;
        // The table gives horsepower and the drivetrain holds kilowatts: 500 HP becomes 500 *
        // 0.7457 = 372.85 kW. The tolerance of 0.06 leaves room for a value rounded to one
        // decimal, which is off by 0.05 at most.
        EXPECT_NEAR(drivetrain->maxPower, truck["power"].get<float>() * 0.7457f, 0.06f) << path << ": kW from HP";
        EXPECT_EQ(drivetrain->maxTorque, truck["torque"].get<float>()) << path;
        EXPECT_EQ(drivetrain->gearRatios, truck["gear_ratios"].get<std::vector<float>>()) << path;
        EXPECT_FLOAT_EQ(drivetrain->finalDriveRatio, truck["final_drive"].get<float>()) << path;
        EXPECT_FLOAT_EQ(drivetrain->shiftTime, truck["shift_time"].get<float>()) << path;
        EXPECT_EQ(drivetrain->minRpm, truck["min_rpm"].get<float>()) << path;
        EXPECT_EQ(drivetrain->maxRpm, truck["max_rpm"].get<float>()) << path;

        // Front axle steers; the chassis says how many wheels drive (6x2: only one rear axle).
        const std::string chassis = truck["chassis"].get<std::string>();
        // The digit after the x is the number of driven wheels, so 6x4 expects four. Whatever else
        // the table holds, such as 4x2 or 6x2, expects two, so a chassis with another number of
        // driven wheels needs a case of its own here.
        const size_t drivenWanted = chassis == "6x4" ? 4u : 2u;
        size_t steered = 0, driven = 0, wheels = 0;
        for (const auto& wheel : road->transform().Find("Wheels")->Owner().Children()) {
            const VehicleWheel* raycast = wheel->GetComponent<VehicleWheel>();
            ASSERT_NE(raycast, nullptr) << path << ": " << wheel->name;
            ++wheels;
            steered += raycast->steerFactor > 0 ? 1 : 0;
            driven += raycast->driven ? 1 : 0;
            // No wheel may both steer and drive. On a 6x4 the two steered and four driven wheels
            // make up all six; on a 6x2 two wheels are left that do neither.
            EXPECT_FALSE(raycast->driven && raycast->steerFactor > 0) << path << ": " << wheel->name;
        }
        EXPECT_EQ(wheels, 2u * truck["axles"].get<size_t>()) << path;
        EXPECT_EQ(steered, 2u) << path;
        EXPECT_EQ(driven, drivenWanted) << path << " (" << chassis << ")";

        // The garage copy stands on show and the remote truck follows the network: neither drives.
        for (const char* folder : {"Trucks_Garage/truck", "Trucks_Multiplayer/truck"}) {
            const std::string other = folder + std::to_string(truck["id"].get<int>());
            SceneObject* copy = Load(other);
            if (!copy) continue;
            EXPECT_EQ(copy->GetComponent<Drivetrain>(), nullptr) << other;
            // Looks through the children as well, since the wheel components of a road truck sit
            // on the objects below Wheels and not on the root.
            EXPECT_TRUE(copy->GetComponentsInChildren<VehicleWheel>().empty()) << other;
        }
    }
}

TEST_F(VehicleTemplatesTest, RoadTrucksCarryTheirCameraAnchorsAndAnExteriorOfMeshesOnly)
{
    for (const Json& truck : WorldSurvey::Get().trucks["trucks"]) {
        const std::string path = "Trucks/truck" + std::to_string(truck["id"].get<int>());
        SceneObject* road = Load(path);
        if (!road) continue;
        const VehicleCameras* cameras = road->GetComponent<VehicleCameras>();
        ASSERT_NE(cameras, nullptr) << path;
        const Transform* holder = road->transform().Find("Cameras");
        ASSERT_NE(holder, nullptr) << path;
        // Each field is listed with the name its object must have, so two swapped references, such
        // as left and right, fail even though both are set.
        const std::pair<const char*, const SceneObject*> anchors[] = {
            {"interiorCamera", cameras->interiorCamera.Get()}, {"topCamera", cameras->topCamera.Get()},
            {"frontCamera", cameras->frontCamera.Get()},       {"leftCamera", cameras->leftCamera.Get()},
            {"rightCamera", cameras->rightCamera.Get()},       {"upCamera", cameras->upCamera.Get()},
            {"CameraLookAtPoint", cameras->CameraLookAtPoint.Get()}};
        for (auto [name, anchor] : anchors) {
            ASSERT_NE(anchor, nullptr) << path << ": " << name;
            EXPECT_EQ(anchor->name, name) << path;
            // The anchor must hang directly below Cameras; one nested deeper fails.
            EXPECT_EQ(anchor->transform().Parent(), holder) << path << ": " << name;
        }

        // The cab view moves the exterior to a layer the camera does not draw: nothing that must
        // stay seen or felt may lie below it.
        const SceneObject* exterior = cameras->exteriorMesh.Get();
        const SceneObject* interior = cameras->interiorMesh.Get();
        const SceneObject* driver = cameras->human_mesh.Get();
        // Stops when one of the three is missing, because the checks below dereference them all.
        ASSERT_TRUE(exterior && interior && driver) << path;
        EXPECT_TRUE(cameras->needs_interior_change && cameras->needs_human_hide) << path;
        EXPECT_FALSE(exterior->GetComponentsInChildren<MeshRenderer>(true).empty()) << path;
        // Covers the exterior object and everything below it, because a collider deep in that tree
        // would change layer with the meshes.
        Walk(*exterior, [&](const SceneObject& object) {
            EXPECT_EQ(object.GetComponent<Collider>(), nullptr) << path << ": " << WorldSurvey::ObjectPath(object);
        });
        EXPECT_FALSE(interior->transform().IsChildOf(exterior->transform())) << path;
        EXPECT_FALSE(driver->transform().IsChildOf(exterior->transform())) << path;
        EXPECT_FALSE(driver->transform().IsChildOf(interior->transform())) << path << ": shown in neither view";
        const Vehicle* vehicle = road->GetComponent<Vehicle>();
        ASSERT_NE(vehicle, nullptr) << path;
        // The vehicle must refer to the camera component on its own root, not merely to some
        // camera component.
        EXPECT_EQ(vehicle->veh_cameras.Get(), cameras) << path;
        // The animated driver and the driver the cameras hide must be one object; otherwise the
        // view change would act on a different figure from the one that moves.
        EXPECT_EQ(&vehicle->driver_anim->Owner(), driver) << path;

        // The cab view's eye, a quarter metre behind its anchor, sits in the cab above the
        // dashboard and behind the windscreen, farther from the dashboard than the near clip.
        const Transform* cab = road->transform().Find("Body/Cab");
        const Transform* dashboard = interior->transform().Find("Dashboard");
        const Transform* windscreen = road->transform().Find("Body/Windscreen");
        ASSERT_TRUE(cab && dashboard && windscreen) << path;
        // Forward is positive z, so the negative offset lies behind the anchor. TransformPoint
        // turns it into a world position, which the comparisons below need.
        const Vector3 eye = cameras->interiorCamera->transform().TransformPoint({0, 0, -0.25f});
        const Vector3 inCab = cab->InverseTransformPoint(eye);
        // In the cab's local space its box runs from -0.5 to 0.5 on each axis, whatever its scale.
        // In a cab 2.4 m wide, an eye 0.6 m to the side of the centre is at 0.6 / 2.4 = 0.25 and
        // passes. Taking the largest of the three distances tests all the axes at once.
        EXPECT_LT(std::max({std::abs(inCab.x), std::abs(inCab.y), std::abs(inCab.z)}), 0.5f) << path << ": the eye is outside the cab";
        // The middle of the dashboard's upper edge on the driver's side, again in the coordinates
        // of a unit box: half up and half back.
        const Vector3 dashTop = dashboard->TransformPoint({0, 0.5f, -0.5f});
        EXPECT_GT(eye.y, dashTop.y + 0.2f) << path;
        // Heights and distances ahead are compared on the world axes, which works while the
        // template stands upright and faces positive z. A template stored with a turned root would
        // make these checks meaningless.
        EXPECT_GT(dashTop.z - eye.z, 0.3f) << path;
        EXPECT_LT(eye.z, windscreen->Position().z) << path;
        // For a unit vector, 0.99 allows the view to turn about 8 degrees away from straight
        // ahead.
        EXPECT_GT(cameras->interiorCamera->transform().Forward().z, 0.99f) << path << ": looking ahead";
    }
}

TEST_F(VehicleTemplatesTest, EveryTrailerTemplateLoadsWithItsHitchTriggerTwoLevelsDown)
{
    const Json& trailers = WorldSurvey::Get().trailers["trailers"];
    ASSERT_EQ(trailers.size(), 21u);
    for (const Json& trailer : trailers) {
        const std::string path = "Trailers/trailer" + std::to_string(trailer["id"].get<int>());
        SceneObject* root = Load(path);
        if (!root) continue;
        ExpectCollidersApartFromMeshes(path, *root);
        int hitches = 0;
        for (const auto& child : root->Children()) {
            // Looks at grandchildren of the root and nowhere else. A trigger at another depth is
            // not found, so the count below stays at 0 and the test fails.
            for (const auto& grandchild : child->Children()) {
                if (grandchild->tag != "Trailer_Attach") continue;
                ++hitches;
                const Collider* trigger = grandchild->GetComponent<Collider>();
                // The tag alone is not enough: the same object needs a collider, and that collider
                // must be a trigger and not a solid one.
                EXPECT_TRUE(trigger && trigger->isTrigger) << path << ": " << WorldSurvey::ObjectPath(*grandchild);
            }
        }
        EXPECT_EQ(hitches, 1) << path << ": hitch triggers two levels below the root";
        Transform* corners = root->transform().Find("CheckPoints");
        ASSERT_NE(corners, nullptr) << path;
        // One check point for each corner, as direct children.
        EXPECT_EQ(corners->Owner().Children().size(), 4u) << path;
        EXPECT_NE(root->transform().Find("Colliders/SupportLegs"), nullptr) << path;
    }
}

// The job generation's explosive cargo ids are the tankers that blow up. Their loose pieces are
// their own light bodies, tagged for the blast, and never the trailer's own body, colliders or
// wheels, which switching the pieces off at the start would switch off too.
TEST_F(VehicleTemplatesTest, ExplosiveTankersCarryTheirCargoAndLoosePiecesApartFromTheTrailer)
{
    // Company is added to a detached object just to read the cargo list it starts with, so the ids
    // are not repeated here. The list is copied into explosive, and the loop does not depend on
    // the component after that.
    const std::unique_ptr<SceneObject> company = SceneObject::CreateDetached("Company");
    const std::vector<int> explosive = company->AddComponent<Company>().explosive_cargo;
    for (const Json& trailer : WorldSurvey::Get().trailers["trailers"]) {
        const int id = trailer["id"].get<int>();
        const std::string path = "Trailers/trailer" + std::to_string(id);
        SceneObject* root = Load(path);
        if (!root) continue;
        const auto* cargo = root->GetComponent<ExplosiveCargo>();
        const bool wanted = std::find(explosive.begin(), explosive.end(), id) != explosive.end();
        // Checks both directions: a listed trailer without the component fails, and so does an
        // unlisted trailer that has it.
        ASSERT_EQ(cargo != nullptr, wanted) << path;
        // Counts through the whole tree, so a second component on a child does not slip past the
        // lookup on the root.
        EXPECT_EQ(root->GetComponentsInChildren<ExplosiveCargo>(true).size(), wanted ? 1u : 0u) << path;
        if (!cargo) continue;

        EXPECT_EQ(cargo->max_health, 100) << path << ": the health bar's scale";
        EXPECT_TRUE(cargo->explosion_point && cargo->fire_point && cargo->explosion_sound) << path;
        EXPECT_FALSE(cargo->destroy_objects.empty()) << path;
        for (const Ref<SceneObject>& part : cargo->destroy_objects) EXPECT_TRUE(part) << path << ": a part that goes in the blast";
        // Both groups of loose pieces must be set, as the loop below reads through them.
        ASSERT_TRUE(cargo->body && cargo->wheels) << path;
        // The trailer's own body, kept to tell it from the bodies of the pieces.
        const RigidBody* own = root->GetComponent<RigidBody>();
        int pieces = 0;
        for (const SceneObject* loose : {cargo->body.Get(), cargo->wheels.Get()}) {
            EXPECT_TRUE(loose->GetComponentsInChildren<VehicleWheel>(true).empty()) << path << ": " << loose->name;
            for (const Collider* collider : loose->GetComponentsInChildren<Collider>(true)) {
                const std::string where = path + ": " + WorldSurvey::ObjectPath(collider->Owner());
                ++pieces;
                EXPECT_EQ(collider->Owner().tag, "ExplosiveDebris") << where;
                EXPECT_FALSE(collider->isTrigger) << where;
                // The blast takes the collider's object off the trailer: its body must be that object.
                const auto* body = collider->Owner().GetComponent<RigidBody>();
                ASSERT_NE(body, nullptr) << where;
                EXPECT_NE(body, own) << where;
                EXPECT_LE(body->mass, 2.0f) << where << ": light enough for the blast to throw";
            }
        }
        // With no colliders in either group, the checks in the loop above would pass without
        // having looked at anything.
        EXPECT_GT(pieces, 0) << path;
        // What is left of the trailer still has something solid of its own.
        bool solid = false;
        for (const Collider* collider : root->transform().Find("Colliders")->Owner().GetComponentsInChildren<Collider>(true)) {
            const bool goes = std::any_of(cargo->destroy_objects.begin(), cargo->destroy_objects.end(),
                                          [&](const Ref<SceneObject>& part) { return part.Get() == &collider->Owner(); });
            // One collider is enough, if its object is not listed to go in the blast, it is not a
            // trigger and it is not the support legs. A trailer whose only other solid collider is
            // listed in destroy_objects therefore fails.
            solid = solid || (!goes && !collider->isTrigger && collider->Owner().name != "SupportLegs");
        }
        EXPECT_TRUE(solid) << path << ": nothing solid stays for the wreck";
    }
}

TEST_F(VehicleTemplatesTest, TheBlastsEffectsAndSoundLoad)
{
    const auto* explosion = Load("Effects/FireExplosion");
    ASSERT_NE(explosion, nullptr);
    // The burst must sit on the root of its effect, while the emitters of the fire may be anywhere
    // in its tree.
    const auto* burst = explosion->GetComponent<ParticleEmitter>();
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(burst->looping) << "the blast's effect goes after its duration";
    // An effect that ends after its duration needs one above zero.
    EXPECT_GT(burst->duration, 0);
    const auto* fire = Load("Effects/Fire");
    ASSERT_NE(fire, nullptr);
    const auto flames = fire->GetComponentsInChildren<ParticleEmitter>(true);
    // Without an emitter the loop below would pass unseen.
    ASSERT_FALSE(flames.empty());
    for (const ParticleEmitter* emitter : flames) EXPECT_TRUE(emitter->looping) << "the wreck burns until it goes";
    const AudioClip* sound = AudioClip::Load("Sounds/explosion");
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(sound->Length(), 1.0f);
    EXPECT_LT(sound->Length(), 4.0f);
}

TEST_F(VehicleTemplatesTest, WorldTemplatesPlaceEveryCompanyAsTheIndexDoes)
{
    SceneObject* cities = Load("World/Cities");
    ASSERT_NE(cities, nullptr);
    // The road nodes are only asked to load; their contents are not compared here.
    ASSERT_NE(Load("World/RoadNodes"), nullptr);
    for (const Json& city : WorldSurvey::Get().world["cities"]) {
        const std::string name = "City" + std::to_string(city["id"].get<int>());
        for (const Json& company : city["companies"]) {
            // Builds the path from the ids of the index, for example City3/Company12/unload_point.
            // A company placed under the wrong city is therefore not found, even if it stands in
            // the right spot.
            const std::string path = name + "/Company" + std::to_string(company["id"].get<int>()) + "/unload_point";
            Transform* point = cities->transform().Find(path);
            ASSERT_NE(point, nullptr) << "World/Cities: " << path;
            // Compares world positions on the ground plane to within 5 cm. The height, entry 1 of
            // the position, is left out.
            EXPECT_NEAR(point->Position().x, company["unload_point"]["position"][0].get<float>(), 0.05f) << path;
            EXPECT_NEAR(point->Position().z, company["unload_point"]["position"][2].get<float>(), 0.05f) << path;
        }
    }
}

} // namespace
