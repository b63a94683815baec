/*
 * Builds small scenes for the physics tests, advances the engine by a counted number of fixed
 * steps, and records the events an object hears. A builder creates the object, places it and adds
 * its collider, with a body only on request; tests then adjust layers or components through the
 * returned reference. EventLog has to be attached before the steps whose events it should count,
 * and its fields are read directly afterwards.
 */
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"

#include <string>
#include <vector>

// Builders shared by the physics tests: ground as a triangle-mesh tile, boxes and balls.
namespace physics_test {

// A flat square tile of 2 x cells x cells triangles, its top at the object's height.
inline SceneObject& MakeGroundTile(Vector3 centre, float size, int cells = 4, int layer = 0)
{
    SceneObject& ground = SceneObject::Create("Ground");
    ground.layer = layer;
    ground.transform().SetPosition(centre);
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // Divides by cells, so at least one is needed.
    const float step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z) {
        // Rows along x, one after another in z, around the object's own origin: 4 cells give 5 x 5
        // = 25 vertices. World placement comes from the transform alone, which keeps the vertices
        // small on far-away tiles.
        for (int x = 0; x <= cells; ++x) vertices.push_back({-size / 2 + step * x, 0.0f, -size / 2 + step * z});
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // Lowest index of the cell's four corners. With 4 cells, x = 1 and z = 2 give 2 * 5 +
            // 1 = 11, and the triangles 11, 16, 12 and 12, 16, 17.
            int corner = z * (cells + 1) + x;
            // The order of the corners matters: in both triangles the first edge crossed with the
            // second points to +y, so the tile faces up.
            triangles.insert(triangles.end(), {corner, corner + cells + 1, corner + 1});
            triangles.insert(triangles.end(), {corner + 1, corner + cells + 1, corner + cells + 2});
        }
    }
    ground.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(triangles));
    return ground;
}

// Size is the full edge length, so a box of height 1 rests with its centre at 0.5. Without a body
// it is a static obstacle and mass is ignored.
inline SceneObject& MakeBox(const char* name, Vector3 position, Vector3 size, bool withBody, float mass = 1.0f)
{
    SceneObject& object = SceneObject::Create(name);
    object.transform().SetPosition(position);
    object.AddComponent<BoxCollider>().size = size;
    if (withBody) object.AddComponent<RigidBody>().mass = mass;
    return object;
}

// Takes no mass; a ball's body keeps the default of RigidBody.
inline SceneObject& MakeBall(const char* name, Vector3 position, float radius, bool withBody)
{
    SceneObject& object = SceneObject::Create(name);
    object.transform().SetPosition(position);
    object.AddComponent<SphereCollider>().radius = radius;
    if (withBody) object.AddComponent<RigidBody>();
    return object;
}

// Runs whole frames until the engine has taken exactly count more fixed steps.
inline void RunSteps(Engine& engine, int count)
{
    // fixedTime is a sum of small steps and may end a hair below the product. The slack lets it
    // count as reached, where an exact comparison could run one step too many.
    const double target = engine.ClockValues().fixedTime + count * engine.ClockValues().fixedDelta - 1e-6;
    while (engine.ClockValues().fixedTime < target) engine.RunFrame();
}

// Counts the events its object hears and remembers what they said.
class EventLog : public Component {
public:
    int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
    int contactEnters = 0, contactStays = 0, contactExits = 0;
    std::vector<std::string> triggerTags; // the other side's tag at each trigger event
    Contact firstContact;                 // as OnContactEnter saw it first
    // Overwritten by enter, stay and exit alike, so after a separation it holds the exit's
    // contact.
    Contact lastContact;

    // Stores a copy of the tag, so the log stays readable even after the other object is gone.
    void OnTriggerEnter(Collider& other) override { ++triggerEnters; triggerTags.push_back(other.Owner().tag); }
    void OnTriggerStay(Collider& other) override { ++triggerStays; triggerTags.push_back(other.Owner().tag); }
    void OnTriggerExit(Collider& other) override { ++triggerExits; triggerTags.push_back(other.Owner().tag); }
    void OnContactEnter(const Contact& contact) override
    {
        // The count is tested before it goes up, so only the very first enter fills firstContact.
        if (contactEnters++ == 0) firstContact = contact;
        lastContact = contact;
    }
    void OnContactStay(const Contact& contact) override { ++contactStays; lastContact = contact; }
    void OnContactExit(const Contact& contact) override { ++contactExits; lastContact = contact; }
};

// A trigger box without a body that carries its own EventLog; tests fetch that one with
// GetComponent.
inline SceneObject& MakeTrigger(const char* name, Vector3 position, Vector3 size)
{
    SceneObject& zone = SceneObject::Create(name);
    zone.transform().SetPosition(position);
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    zone.AddComponent<EventLog>();
    return zone;
}

} // namespace physics_test
