/*
 * Builds small scenes for the render tests, either in code or from JSON, without the game's scene
 * loader. BuildFixtureScene creates an object per entry, adds its components through AddByName and
 * passes their remaining keys to ReadField, which uses the registered field's own reader. Assets
 * come from a FixtureReadContext that the caller fills beforehand. Objects go into the active
 * scene, so an Engine must exist before these builders are called.
 */
#pragma once

#include "platform/engine/ComponentType.h"
#include "platform/engine/Field.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

// Content reading without the scene loader: assets come from a small table the test fills.
class FixtureReadContext final : public ReadContext {
public:
    // Plain pointers that the context does not delete; the test keeps the assets alive while
    // fields are read.
    std::map<std::string, Object*> assets;

    // Drops the request without calling the setter, so a reference to another scene object stays
    // unset and is not reported as an error.
    void DeferReference(std::string, std::function<bool(Object*)>) override {}
    Object* LoadAsset(std::string_view path) override
    {
        auto found = assets.find(std::string(path));
        return found != assets.end() ? found->second : nullptr;
    }
};

// Reads one registered field of a component from JSON, as a content file would set it.
inline ::testing::AssertionResult ReadField(Component& component, std::string_view fieldName, const Json& value,
                                            ReadContext& context)
{
    // A component made without its registered type has no field table, which is reported as a
    // missing field.
    const FieldInfo* field = component.Type() ? component.Type()->FindField(fieldName) : nullptr;
    if (!field) return ::testing::AssertionFailure() << "no field '" << fieldName << "'";
    std::string error;
    // fromComponent turns the component into the address that the field's reader expects, so the
    // two always have to come from the same FieldInfo.
    if (!field->read(field->fromComponent(component), value, context, error))
        return ::testing::AssertionFailure() << fieldName << ": " << error;
    return ::testing::AssertionSuccess();
}

// Builds a component by its content name, the way the loader does.
inline Component* AddByName(SceneObject& object, std::string_view typeName)
{
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) return nullptr;
    // Passes the type along with the new instance; ReadField later depends on Type() being set to
    // find the fields.
    return &object.AddComponent(type->create(), type, type->hooks);
}

// Objects of the fixture file: {"objects": [{"name", "layer", "position", "rotation", "scale",
// "components": [{"type": ..., fields...}]}]}, each made at the root of the active scene.
inline ::testing::AssertionResult BuildFixtureScene(const std::string& path)
{
    std::ifstream file(path);
    // With exceptions turned off, a missing file or broken JSON gives a discarded value, which the
    // next check turns into a readable failure.
    const Json scene = Json::parse(file, nullptr, false);
    if (!scene.is_object()) return ::testing::AssertionFailure() << "cannot read " << path;
    FixtureReadContext context;
    for (const Json& entry : scene.at("objects")) {
        // The object is active from the start, so its components are added first and get their
        // field values afterwards.
        SceneObject& object = SceneObject::Create(entry.value("name", "Object"));
        object.layer = entry.value("layer", 0);
        object.tag = entry.value("tag", std::string(UntaggedTag));
        const auto vector = [](const Json& json) { return Vector3{json[0].get<float>(), json[1].get<float>(), json[2].get<float>()}; };
        if (entry.contains("position")) object.transform().SetPosition(vector(entry["position"]));
        if (entry.contains("rotation")) object.transform().SetEulerAngles(vector(entry["rotation"]));
        if (entry.contains("scale")) object.transform().SetLocalScale(vector(entry["scale"]));
        for (const Json& description : entry.value("components", Json::array())) {
            // A component entry must have a "type"; at() throws if it is absent, unlike the
            // optional keys above.
            Component* component = AddByName(object, description.at("type").get<std::string>());
            if (!component) return ::testing::AssertionFailure() << "unknown type " << description.at("type");
            for (const auto& [key, value] : description.items()) {
                if (key == "type") continue;
                // The first bad field ends the build, and the objects made up to then stay in the
                // scene.
                if (auto result = ReadField(*component, key, value, context); !result) return result;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Angles are in degrees with pitch first: {90, 0, 0} looks straight down. The scene object owns
// the camera, so the reference is good only while that object lives.
inline Camera& MakeCamera(std::string name, Vector3 position, Vector3 euler = Vector3::zero)
{
    SceneObject& object = SceneObject::Create(std::move(name));
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles(euler);
    return object.AddComponent<Camera>();
}

inline MeshRenderer& MakeBox(std::string name, Vector3 position, int layer = 0, Color color = Color::white)
{
    SceneObject& object = SceneObject::Create(std::move(name));
    object.layer = layer;
    object.transform().SetPosition(position);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.primitive = PrimitiveMesh::Box;
    // GetMaterial gives this renderer its own material, so colouring one box leaves the others as
    // they were.
    renderer.GetMaterial()->color = color;
    return renderer;
}
