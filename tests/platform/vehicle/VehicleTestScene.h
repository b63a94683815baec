#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/GroundMaterial.h"
#include "platform/vehicle/VehicleControllerBase.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleWheel.h"

#include <string>
#include <vector>

// Builders shared by the vehicle tests: flat or sloped ground, a 4x2 tractor with a driver that
// answers from plain fields, and a loaded three-axle semi-trailer on the tractor's hitch.
namespace vehicle_test {

constexpr float WheelRadius = 0.52f;
constexpr float TruckMass = 7000.0f;
constexpr float TrailerMass = 33000.0f;
constexpr float Wheelbase = 3.8f;
const Vector3 HitchOnTruck{0, 0.75f, -1.5f}; // 1.27 m up: the fifth wheel, just ahead of the rear axle

// Answers the per-frame request from its fields; a gear request is answered once, as the game's does.
class ScriptedDriver : public VehicleControllerBase {
public:
    DriverInput answer;
    int gearRequest = -1;
    int calls = 0;
    int callsOutsideFrame = 0;

protected:
    void GetInput(float& throttle, float& brake, float& steer, float& handbrake, float& clutch, bool& start,
                  int& targetGear) override
    {
        ++calls;
        if (Engine::Current().Phase() != FramePhase::Frame) ++callsOutsideFrame;
        throttle = answer.throttle;
        brake = answer.brake;
        steer = answer.steering;
        handbrake = answer.handbrake;
        clutch = answer.clutch;
        start = answer.startEngine;
        if (gearRequest >= 0) targetGear = gearRequest;
        gearRequest = -1;
    }
};

// Road as the map builds it: triangle-mesh tiles 400 m wide and 200 m long from z = -400 to
// 3000, through centre, tilted by slopeDegrees (nose up along +z).
inline void MakeGround(Vector3 centre = {0, 0, 0}, float slopeDegrees = 0, std::string material = "")
{
    constexpr float width = 400, length = 200;
    constexpr int across = 8, along = 4;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int z = 0; z <= along; ++z) {
        for (int x = 0; x <= across; ++x)
            vertices.push_back({-width / 2 + width * x / across, 0, -length / 2 + length * z / along});
    }
    for (int z = 0; z < along; ++z) {
        for (int x = 0; x < across; ++x) {
            const int corner = z * (across + 1) + x;
            triangles.insert(triangles.end(), {corner, corner + across + 1, corner + 1});
            triangles.insert(triangles.end(), {corner + 1, corner + across + 1, corner + across + 2});
        }
    }
    const Quaternion tilt = Quaternion::AngleAxis(-slopeDegrees, Vector3::right);
    for (float z = -300; z < 3000; z += length) {
        SceneObject& tile = SceneObject::Create("Ground");
        tile.transform().SetPositionAndRotation(centre + tilt * Vector3{0, 0, z}, tilt);
        tile.AddComponent<MeshCollider>().SetMesh(vertices, triangles);
        if (!material.empty()) tile.AddComponent<GroundMaterial>().material = material;
    }
}

inline VehicleWheel& AddWheel(SceneObject& vehicle, std::string name, Vector3 local, float springRate)
{
    SceneObject& object = SceneObject::Create(std::move(name));
    object.transform().SetParent(&vehicle.transform(), false);
    object.transform().SetLocalPosition(local);
    auto& wheel = object.AddComponent<VehicleWheel>();
    wheel.radius = WheelRadius;
    wheel.springRate = springRate;
    return wheel;
}

struct Truck {
    SceneObject* object = nullptr;
    RigidBody* body = nullptr;
    Drivetrain* drivetrain = nullptr;
    VehicleDynamics* dynamics = nullptr;
    ScriptedDriver* driver = nullptr;
    std::vector<VehicleWheel*> wheels; // front left, front right, rear left, rear right
};

// A 4x2 tractor: wheel centres at the root's height, front axle 1.9 m ahead, rear 1.9 m behind.
inline Truck MakeTruck(Vector3 position, Quaternion rotation = Quaternion::Identity())
{
    Truck truck;
    SceneObject& object = SceneObject::Create("Truck");
    object.transform().SetPositionAndRotation(position, rotation);
    auto& cab = object.AddComponent<BoxCollider>();
    cab.size = {2.5f, 1.4f, 6.0f};
    cab.center = {0, 0.9f, 0.3f};
    truck.object = &object;
    truck.body = &object.AddComponent<RigidBody>();
    truck.body->mass = TruckMass;
    truck.body->angularDrag = 0;
    truck.drivetrain = &object.AddComponent<Drivetrain>();
    truck.drivetrain->startGear = 2;
    truck.dynamics = &object.AddComponent<VehicleDynamics>();
    truck.dynamics->overrideCenterOfMass = true;
    truck.dynamics->centerOfMass = {0, 0.45f, 0.4f};
    truck.driver = &object.AddComponent<ScriptedDriver>();
    const float half = Wheelbase / 2;
    for (auto [name, x, z] : {std::tuple{"WheelFL", -1.0f, half}, std::tuple{"WheelFR", 1.0f, half},
                              std::tuple{"WheelRL", -0.95f, -half}, std::tuple{"WheelRR", 0.95f, -half}}) {
        const bool front = z > 0;
        VehicleWheel& wheel = AddWheel(object, name, {x, 0, z}, front ? 300000.0f : 600000.0f);
        wheel.steerFactor = front ? 1.0f : 0.0f;
        wheel.driven = !front;
        wheel.handbrake = !front;
        truck.wheels.push_back(&wheel);
    }
    return truck;
}

struct Trailer {
    SceneObject* object = nullptr;
    RigidBody* body = nullptr;
    VehicleDynamics* dynamics = nullptr;
    SwingTwistJoint* hitch = nullptr;
    std::vector<VehicleWheel*> wheels;
};

// A loaded 13.6 m semi-trailer with its kingpin on the truck's hitch. The joint goes on the truck
// with the trailer as its connected body, as the game couples; or on the trailer, hanging on the truck.
inline Trailer MakeTrailer(Truck& truck, bool jointOnTrailer = false)
{
    Trailer trailer;
    const Transform& cab = truck.object->transform();
    SceneObject& object = SceneObject::Create("Trailer");
    object.transform().SetPositionAndRotation(cab.TransformPoint(HitchOnTruck), cab.Rotation());
    auto& box = object.AddComponent<BoxCollider>();
    box.size = {2.5f, 2.6f, 13.6f};
    box.center = {0, 1.5f, -5.8f};
    trailer.object = &object;
    trailer.body = &object.AddComponent<RigidBody>();
    trailer.body->mass = TrailerMass;
    trailer.body->angularDrag = 0;
    trailer.dynamics = &object.AddComponent<VehicleDynamics>();
    trailer.dynamics->dragArea = 2.0f; // in the truck's wake
    trailer.dynamics->overrideCenterOfMass = true;
    trailer.dynamics->centerOfMass = {0, 0.6f, -6.5f};
    const float wheelHeight = -HitchOnTruck.y;
    for (float z : {-8.6f, -9.9f, -11.2f}) {
        for (float x : {-0.95f, 0.95f}) {
            VehicleWheel& wheel = AddWheel(object, "TrailerWheel", {x, wheelHeight, z}, 500000.0f);
            trailer.wheels.push_back(&wheel);
        }
    }
    SceneObject& holder = jointOnTrailer ? object : *truck.object;
    trailer.hitch = &holder.AddComponent<SwingTwistJoint>();
    trailer.hitch->connectedBody = jointOnTrailer ? truck.body : trailer.body;
    trailer.hitch->anchor = jointOnTrailer ? Vector3::zero : HitchOnTruck;
    trailer.hitch->swing1Limit = 80;
    trailer.hitch->swing2Limit = 12;
    trailer.hitch->lowTwistLimit = -8;
    trailer.hitch->highTwistLimit = 8;
    return trailer;
}

// Runs whole frames until the engine has taken exactly count more fixed steps.
inline void RunSteps(Engine& engine, int count)
{
    const double target = engine.ClockValues().fixedTime + count * engine.ClockValues().fixedDelta - 1e-6;
    while (engine.ClockValues().fixedTime < target) engine.RunFrame();
}

inline float KilometresPerHour(float metresPerSecond) { return metresPerSecond * 3.6f; }

// Sets a vehicle (and what hangs on it) rolling forward at speed.
inline void SetRolling(RigidBody& body, float speed)
{
    body.SetVelocity(body.transform().Forward() * speed);
    body.SetAngularVelocity(Vector3::zero);
}

} // namespace vehicle_test
