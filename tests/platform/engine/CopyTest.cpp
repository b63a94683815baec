/*
 * Checks that Instantiate clones a detached tree or a live component's object, and that the
 * component registry holds the field lists the copies depend on. The component types are
 * registered at namespace scope; the tests then build originals, copy them and compare values and
 * reference targets. A reference to something inside the copied tree must land on the copy's own
 * counterpart, while one pointing outside keeps its target. Tests that create objects construct an
 * Engine first, whereas registry lookups also work without one.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

namespace {

class Wheel : public Component {
public:
    float radius = 0.5f;
};

class Axle : public Component {
public:
    Ref<Wheel> left;
    Ref<SceneObject> body;
    Ref<SceneObject> road; // outside the copied tree
    // Holds references inside a container, so the copy has to remap each element as well as the
    // single Ref fields.
    std::vector<Ref<Wheel>> wheels;
    int runtimeCounter = 0; // not an editor field: not copied
};

class TwinWheel : public Wheel {
public:
    float spacing = 0.3f;
};

} // namespace

// Keep this above the Wheel line: the order is what lets the registry test cover a derived type
// whose base is registered later.
REGISTER_COMPONENT_DERIVED(TwinWheel, Wheel, FIELD(spacing))
REGISTER_COMPONENT(Wheel, FIELD(radius))
REGISTER_COMPONENT(Axle, FIELD(left), FIELD(body), FIELD(road), FIELD(wheels))

namespace {

TEST(Instantiate, CopiesTheTreeAndRemapsReferencesInsideIt)
{
    Engine engine;
    SceneObject& road = SceneObject::Create("road");
    auto prefab = SceneObject::CreateDetached("truck");
    prefab->tag = "Player";
    prefab->layer = 9;
    auto wheelObject = SceneObject::CreateDetached("wheel");
    // Taken before the owning handle is moved into the prefab; the object itself stays where it
    // is, so the reference remains good.
    Wheel& wheel = wheelObject->AddComponent<Wheel>();
    wheel.radius = 0.6f;
    prefab->AdoptChild(std::move(wheelObject));
    Axle& axle = prefab->AddComponent<Axle>();
    axle.left = &wheel;
    axle.body = prefab.get();
    axle.road = &road;
    // The same wheel twice: both elements must map to the one copied wheel, not to two.
    axle.wheels = {&wheel, &wheel};
    axle.runtimeCounter = 5;

    SceneObject* copy = Instantiate(*prefab, {0, 1, 0}, Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->layer, 9);
    Axle* copiedAxle = copy->GetComponent<Axle>();
    Wheel* copiedWheel = copy->GetComponentInChildren<Wheel>();
    ASSERT_TRUE(copiedAxle && copiedWheel);
    EXPECT_NE(copiedWheel, &wheel);
    EXPECT_FLOAT_EQ(copiedWheel->radius, 0.6f);
    EXPECT_EQ(copiedAxle->left.Get(), copiedWheel) << "inside reference points into the copy";
    EXPECT_EQ(copiedAxle->body.Get(), copy);
    EXPECT_EQ(copiedAxle->road.Get(), &road) << "outside reference kept";
    ASSERT_EQ(copiedAxle->wheels.size(), 2u);
    EXPECT_EQ(copiedAxle->wheels[1].Get(), copiedWheel);
    // The copy has the member's initial 0 rather than the original's 5, because the counter is not
    // in the registered field list.
    EXPECT_EQ(copiedAxle->runtimeCounter, 0);
    EXPECT_EQ(axle.left.Get(), &wheel) << "the original is untouched";
}

TEST(Instantiate, ReturnsTheCopysCounterpartOfAComponent)
{
    Engine engine;
    SceneObject& original = SceneObject::Create("original");
    Wheel& wheel = original.AddComponent<Wheel>();
    SceneObject& parent = SceneObject::Create("parent");
    parent.transform().SetPosition({5, 0, 0});
    Wheel* copy = Instantiate(wheel, {6, 0, 0}, Quaternion::Identity(), &parent.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &wheel);
    EXPECT_EQ(copy->Owner().Parent(), &parent);
    // The position passed in is a world position: 6 under a parent at 5 leaves a local x of 1.
    EXPECT_NEAR(copy->transform().LocalPosition().x, 1.0f, 1e-5f);
}

TEST(Registry, ADerivedTypeCarriesItsBasesFieldsFirst)
{
    // Registered before its base in this file: the base's fields still join.
    const ComponentType* type = ComponentRegistry::Find("TwinWheel");
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->fields.size(), 2u);
    EXPECT_EQ(type->fields[0].name, "radius");
    EXPECT_EQ(type->fields[1].name, "spacing");

    Engine engine;
    SceneObject& original = SceneObject::Create("twin");
    TwinWheel& twin = original.AddComponent<TwinWheel>();
    // Both values differ from the defaults 0.5 and 0.3, so a copy that skipped either field would
    // fail.
    twin.radius = 0.7f;
    twin.spacing = 0.4f;
    TwinWheel* copy = Instantiate(twin, {}, Quaternion::Identity());
    EXPECT_FLOAT_EQ(copy->radius, 0.7f);
    EXPECT_FLOAT_EQ(copy->spacing, 0.4f);
}

TEST(Registry, KnowsRegisteredTypesByNameWithTheirFields)
{
    const ComponentType* type = ComponentRegistry::Find("Axle");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->loadable);
    EXPECT_NE(type->FindField("wheels"), nullptr);
    EXPECT_EQ(type->FindField("runtimeCounter"), nullptr);
    EXPECT_EQ(ComponentRegistry::Find("Nonexistent"), nullptr);
}

} // namespace
