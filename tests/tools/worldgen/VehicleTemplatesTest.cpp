#include "WorldSurvey.h"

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
#include "truck/Vehicle.h"
#include "truck/VehicleCameras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

void Walk(const SceneObject& object, const std::function<void(const SceneObject&)>& visit)
{
    visit(object);
    for (const auto& child : object.Children()) Walk(*child, visit);
}

class VehicleTemplatesTest : public ::testing::Test {
protected:
    VehicleTemplatesTest() { WorldSurvey::UseContentRoots(); }
    ~VehicleTemplatesTest() override { ContentRoots::Set({}); }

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
            EXPECT_EQ(wheels->Owner().Children().size(), 2u * truck["axles"].get<size_t>()) << path;
        }
        SceneObject* road = Load("Trucks/truck" + id);
        if (!road) continue;
        const RigidBody* body = road->GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr) << "Trucks/truck" << id << ": no body";
        EXPECT_FLOAT_EQ(body->mass, truck["mass"].get<float>()) << "Trucks/truck" << id;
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
        EXPECT_NEAR(drivetrain->maxPower, truck["power"].get<float>() * 0.7457f, 0.06f) << path << ": kW from HP";
        EXPECT_EQ(drivetrain->maxTorque, truck["torque"].get<float>()) << path;
        EXPECT_EQ(drivetrain->gearRatios, truck["gear_ratios"].get<std::vector<float>>()) << path;
        EXPECT_FLOAT_EQ(drivetrain->finalDriveRatio, truck["final_drive"].get<float>()) << path;
        EXPECT_FLOAT_EQ(drivetrain->shiftTime, truck["shift_time"].get<float>()) << path;
        EXPECT_EQ(drivetrain->minRpm, truck["min_rpm"].get<float>()) << path;
        EXPECT_EQ(drivetrain->maxRpm, truck["max_rpm"].get<float>()) << path;

        // Front axle steers; the chassis says how many wheels drive (6x2: only one rear axle).
        const std::string chassis = truck["chassis"].get<std::string>();
        const size_t drivenWanted = chassis == "6x4" ? 4u : 2u;
        size_t steered = 0, driven = 0, wheels = 0;
        for (const auto& wheel : road->transform().Find("Wheels")->Owner().Children()) {
            const VehicleWheel* raycast = wheel->GetComponent<VehicleWheel>();
            ASSERT_NE(raycast, nullptr) << path << ": " << wheel->name;
            ++wheels;
            steered += raycast->steerFactor > 0 ? 1 : 0;
            driven += raycast->driven ? 1 : 0;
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
        const std::pair<const char*, const SceneObject*> anchors[] = {
            {"interiorCamera", cameras->interiorCamera.Get()}, {"topCamera", cameras->topCamera.Get()},
            {"frontCamera", cameras->frontCamera.Get()},       {"leftCamera", cameras->leftCamera.Get()},
            {"rightCamera", cameras->rightCamera.Get()},       {"upCamera", cameras->upCamera.Get()},
            {"CameraLookAtPoint", cameras->CameraLookAtPoint.Get()}};
        for (auto [name, anchor] : anchors) {
            ASSERT_NE(anchor, nullptr) << path << ": " << name;
            EXPECT_EQ(anchor->name, name) << path;
            EXPECT_EQ(anchor->transform().Parent(), holder) << path << ": " << name;
        }

        // The cab view moves the exterior to a layer the camera does not draw: nothing that must
        // stay seen or felt may lie below it.
        const SceneObject* exterior = cameras->exteriorMesh.Get();
        const SceneObject* interior = cameras->interiorMesh.Get();
        const SceneObject* driver = cameras->human_mesh.Get();
        ASSERT_TRUE(exterior && interior && driver) << path;
        EXPECT_TRUE(cameras->needs_interior_change && cameras->needs_human_hide) << path;
        EXPECT_FALSE(exterior->GetComponentsInChildren<MeshRenderer>(true).empty()) << path;
        Walk(*exterior, [&](const SceneObject& object) {
            EXPECT_EQ(object.GetComponent<Collider>(), nullptr) << path << ": " << WorldSurvey::ObjectPath(object);
        });
        EXPECT_FALSE(interior->transform().IsChildOf(exterior->transform())) << path;
        EXPECT_FALSE(driver->transform().IsChildOf(exterior->transform())) << path;
        EXPECT_FALSE(driver->transform().IsChildOf(interior->transform())) << path << ": shown in neither view";
        const Vehicle* vehicle = road->GetComponent<Vehicle>();
        ASSERT_NE(vehicle, nullptr) << path;
        EXPECT_EQ(vehicle->veh_cameras.Get(), cameras) << path;
        EXPECT_EQ(&vehicle->driver_anim->Owner(), driver) << path;

        // The cab view's eye, a quarter metre behind its anchor, sits in the cab above the
        // dashboard and behind the windscreen, farther from the dashboard than the near clip.
        const Transform* cab = road->transform().Find("Body/Cab");
        const Transform* dashboard = interior->transform().Find("Dashboard");
        const Transform* windscreen = road->transform().Find("Body/Windscreen");
        ASSERT_TRUE(cab && dashboard && windscreen) << path;
        const Vector3 eye = cameras->interiorCamera->transform().TransformPoint({0, 0, -0.25f});
        const Vector3 inCab = cab->InverseTransformPoint(eye);
        EXPECT_LT(std::max({std::abs(inCab.x), std::abs(inCab.y), std::abs(inCab.z)}), 0.5f) << path << ": the eye is outside the cab";
        const Vector3 dashTop = dashboard->TransformPoint({0, 0.5f, -0.5f});
        EXPECT_GT(eye.y, dashTop.y + 0.2f) << path;
        EXPECT_GT(dashTop.z - eye.z, 0.3f) << path;
        EXPECT_LT(eye.z, windscreen->Position().z) << path;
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
            for (const auto& grandchild : child->Children()) {
                if (grandchild->tag != "Trailer_Attach") continue;
                ++hitches;
                const Collider* trigger = grandchild->GetComponent<Collider>();
                EXPECT_TRUE(trigger && trigger->isTrigger) << path << ": " << WorldSurvey::ObjectPath(*grandchild);
            }
        }
        EXPECT_EQ(hitches, 1) << path << ": hitch triggers two levels below the root";
        Transform* corners = root->transform().Find("CheckPoints");
        ASSERT_NE(corners, nullptr) << path;
        EXPECT_EQ(corners->Owner().Children().size(), 4u) << path;
        EXPECT_NE(root->transform().Find("Colliders/SupportLegs"), nullptr) << path;
    }
}

TEST_F(VehicleTemplatesTest, WorldTemplatesPlaceEveryCompanyAsTheIndexDoes)
{
    SceneObject* cities = Load("World/Cities");
    ASSERT_NE(cities, nullptr);
    ASSERT_NE(Load("World/RoadNodes"), nullptr);
    for (const Json& city : WorldSurvey::Get().world["cities"]) {
        const std::string name = "City" + std::to_string(city["id"].get<int>());
        for (const Json& company : city["companies"]) {
            const std::string path = name + "/Company" + std::to_string(company["id"].get<int>()) + "/unload_point";
            Transform* point = cities->transform().Find(path);
            ASSERT_NE(point, nullptr) << "World/Cities: " << path;
            EXPECT_NEAR(point->Position().x, company["unload_point"]["position"][0].get<float>(), 0.05f) << path;
            EXPECT_NEAR(point->Position().z, company["unload_point"]["position"][2].get<float>(), 0.05f) << path;
        }
    }
}

} // namespace
