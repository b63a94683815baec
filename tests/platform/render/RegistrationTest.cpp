/*
 * Checks that rendering components can be filled from JSON content by type name and field name,
 * and that a cloned renderer does not share later material changes with its source. A table row
 * supplies a type, a field, a JSON text and a predicate; the parameterised test creates the
 * component through the registry, reads the one field and hands the component to the predicate.
 * The type and field names are looked up as strings at run time, so renaming a registered field
 * shows up here as a failing row and not as a build error.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Polyline.h"
#include "platform/render/Projector.h"
#include "platform/render/SceneSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table: which field to set, from what JSON, and how to tell that it arrived. The
// strings are literals, so the bare pointers stay valid for the whole run.
struct FieldCase {
    const char* type;
    const char* field;
    const char* json;
    // Takes the base type so that rows for different components fit in one table; Holds adapts a
    // check written for the concrete type.
    std::function<bool(const Component&)> holds;
};

// Nothing is shared between rows: the test body builds a fresh engine and component for each one,
// so a value set by one row cannot satisfy another.
class RenderRegistrationTest : public ::testing::TestWithParam<FieldCase> {};

// Each field a content file may set on a rendering component reads into its member.
TEST_P(RenderRegistrationTest, ContentSetsTheField)
{
    // Comes first because the object and its component are created in the running engine's scene,
    // and it is destroyed last, after the texture and the context.
    Engine engine;
    SceneObject& object = SceneObject::Create("content");
    Component* component = AddByName(object, GetParam().type);
    // Stops here on an unknown type name, since the steps below dereference the component.
    ASSERT_TRUE(component) << GetParam().type << " is not registered";
    FixtureReadContext context;
    // Stands in for a texture on disk. The context keeps only a pointer to it, so it has to live
    // through both the read and the check. The fill colour lets a row recognise it by a single
    // pixel.
    Texture route(2, 2);
    route.Fill(Color::magenta);
    // This key must match the asset path in the rows for Polyline texture and Projector cookie;
    // any other path loads as null.
    context.assets["Textures/route"] = &route;
    // An assertion, not an expectation: after a failed read the predicate would only be looking at
    // default values.
    ASSERT_TRUE(ReadField(*component, GetParam().field, Json::parse(GetParam().json), context));
    EXPECT_TRUE(GetParam().holds(*component));
}

// T has to be named at the call, as in Holds<Camera>(...), because it cannot be deduced from a
// lambda passed as a std::function.
template <class T> std::function<bool(const Component&)> Holds(std::function<bool(const T&)> check)
{
    // The cast is unchecked, so T must be the class registered under the row's type string. A row
    // that says "Light" but uses Holds<Camera> would compile and then read the wrong object.
    return [check](const Component& component) { return check(static_cast<const T&>(component)); };
}

// Test names are built as type_field, for example Camera_fieldOfView, and GoogleTest wants them
// unique and free of punctuation, so a type and field pair can have only one row. Numbers are
// compared exactly: 0.1 in JSON must arrive as the same float as 0.1f. A row should use a value
// that differs from the member's default, or it would pass without the read doing anything. The
// colour "#102030" shows the hex form: 0x10, 0x20 and 0x30 give 16, 32 and 48, with full alpha
// filled in.
INSTANTIATE_TEST_SUITE_P(
    Fields, RenderRegistrationTest,
    ::testing::Values(
        FieldCase{"Camera", "fieldOfView", "45", Holds<Camera>([](const Camera& c) { return c.fieldOfView == 45; })},
        FieldCase{"Camera", "orthographic", "true", Holds<Camera>([](const Camera& c) { return c.orthographic; })},
        FieldCase{"Camera", "orthographicSize", "12", Holds<Camera>([](const Camera& c) { return c.orthographicSize == 12; })},
        FieldCase{"Camera", "nearClip", "0.1", Holds<Camera>([](const Camera& c) { return c.nearClip == 0.1f; })},
        FieldCase{"Camera", "farClip", "800", Holds<Camera>([](const Camera& c) { return c.farClip == 800; })},
        FieldCase{"Camera", "layerCullDistances",
                  "[0,0,0,0,220,0,0,0,0,0,0,150,0,0,125,100,100,300,0,0,0,0,0,0,0,0,0,0,0,0,0,0]",
                  Holds<Camera>([](const Camera& c) { return c.layerCullDistances[4] == 220 && c.layerCullDistances[17] == 300; })},
        FieldCase{"Camera", "cullingMask", "262143", Holds<Camera>([](const Camera& c) { return c.cullingMask == 262143u; })},
        FieldCase{"Camera", "backgroundColor", "\"#102030\"",
                  Holds<Camera>([](const Camera& c) { return c.backgroundColor.ToColor32() == Color32{16, 32, 48, 255}; })},
        FieldCase{"Camera", "clearFlags", "\"DepthOnly\"", Holds<Camera>([](const Camera& c) { return c.clearFlags == CameraClear::DepthOnly; })},
        FieldCase{"Camera", "depth", "2", Holds<Camera>([](const Camera& c) { return c.depth == 2; })},
        FieldCase{"Light", "lightType", "\"Point\"", Holds<Light>([](const Light& l) { return l.lightType == LightType::Point; })},
        FieldCase{"Light", "color", "[1, 0.5, 0]", Holds<Light>([](const Light& l) { return l.color == Color(1, 0.5f, 0); })},
        FieldCase{"Light", "intensity", "1.5", Holds<Light>([](const Light& l) { return l.intensity == 1.5f; })},
        FieldCase{"Light", "range", "25", Holds<Light>([](const Light& l) { return l.range == 25; })},
        FieldCase{"Light", "shadows", "\"Hard\"", Holds<Light>([](const Light& l) { return l.shadows == ShadowMode::Hard; })},
        FieldCase{"MeshRenderer", "primitive", "\"Cylinder\"",
                  Holds<MeshRenderer>([](const MeshRenderer& r) { return r.primitive == PrimitiveMesh::Cylinder; })},
        FieldCase{"MeshRenderer", "meshFile", "\"meshes/cab.json\"",
                  Holds<MeshRenderer>([](const MeshRenderer& r) { return r.meshFile == "meshes/cab.json"; })},
        FieldCase{"MeshRenderer", "materials", R"([{"color": [0, 0, 1]}, null])",
                  Holds<MeshRenderer>([](const MeshRenderer& r) {
                      // A null entry keeps its slot as an empty material instead of being skipped,
                      // so the later materials of a list stay at their own index.
                      return r.materials.size() == 2 && r.materials[0]->color == Color::blue && !r.materials[1];
                  })},
        FieldCase{"MeshRenderer", "castShadows", "false", Holds<MeshRenderer>([](const MeshRenderer& r) { return !r.castShadows; })},
        FieldCase{"SceneSettings", "fog", "true", Holds<SceneSettings>([](const SceneSettings& s) { return s.fog; })},
        FieldCase{"SceneSettings", "fogMode", "\"Linear\"",
                  Holds<SceneSettings>([](const SceneSettings& s) { return s.fogMode == FogMode::Linear; })},
        FieldCase{"SceneSettings", "fogDensity", "0.02", Holds<SceneSettings>([](const SceneSettings& s) { return s.fogDensity == 0.02f; })},
        FieldCase{"SceneSettings", "fogStart", "10", Holds<SceneSettings>([](const SceneSettings& s) { return s.fogStart == 10; })},
        FieldCase{"SceneSettings", "fogEnd", "90", Holds<SceneSettings>([](const SceneSettings& s) { return s.fogEnd == 90; })},
        FieldCase{"SceneSettings", "fogColor", "[0.5, 0.5, 0.5]",
                  Holds<SceneSettings>([](const SceneSettings& s) { return s.fogColor == Color(0.5f, 0.5f, 0.5f); })},
        FieldCase{"SceneSettings", "ambientColor", "[0.1, 0.2, 0.3]",
                  Holds<SceneSettings>([](const SceneSettings& s) { return s.ambientColor == Color(0.1f, 0.2f, 0.3f); })},
        FieldCase{"ParticleEmitter", "emissionRate", "250",
                  Holds<ParticleEmitter>([](const ParticleEmitter& p) { return p.emissionRate == 250; })},
        FieldCase{"ParticleEmitter", "startSize", "0.4", Holds<ParticleEmitter>([](const ParticleEmitter& p) { return p.startSize == 0.4f; })},
        FieldCase{"ParticleEmitter", "looping", "false", Holds<ParticleEmitter>([](const ParticleEmitter& p) { return !p.looping; })},
        FieldCase{"ParticleEmitter", "material", R"({"shader": "Particles", "color": [1, 1, 1, 0.5]})",
                  Holds<ParticleEmitter>([](const ParticleEmitter& p) { return p.material && p.material->color.a == 0.5f; })},
        FieldCase{"Polyline", "points", "[[0, 0, 0], [10, 0, 5]]",
                  Holds<Polyline>([](const Polyline& l) { return l.points.size() == 2 && l.points[1] == Vector3{10, 0, 5}; })},
        FieldCase{"Polyline", "width", "30", Holds<Polyline>([](const Polyline& l) { return l.width == 30; })},
        FieldCase{"Polyline", "texture", R"({"asset": "Textures/route"})",
                  Holds<Polyline>([](const Polyline& l) { return l.texture && l.texture->GetPixel(0, 0) == Color::magenta; })},
        FieldCase{"Projector", "fieldOfView", "30", Holds<Projector>([](const Projector& p) { return p.fieldOfView == 30; })},
        FieldCase{"Projector", "aspectRatio", "2.5", Holds<Projector>([](const Projector& p) { return p.aspectRatio == 2.5f; })},
        FieldCase{"Projector", "nearClipPlane", "0.5", Holds<Projector>([](const Projector& p) { return p.nearClipPlane == 0.5f; })},
        FieldCase{"Projector", "farClipPlane", "60", Holds<Projector>([](const Projector& p) { return p.farClipPlane == 60; })},
        FieldCase{"Projector", "ignoreLayers", "67113216",
                  Holds<Projector>([](const Projector& p) {
                      // 67113216 is 2^26 + 2^12 + 2^8, so bits 8, 12 and 26 are set. A set bit
                      // means the layer is ignored, and layer 17, whose bit is clear, is still
                      // lit.
                      return p.ignoreLayers == 67113216u && !p.LightsLayer(8) && !p.LightsLayer(12) && !p.LightsLayer(26) &&
                             p.LightsLayer(17);
                  })},
        FieldCase{"Projector", "color", "[1, 0.9, 0.7]", Holds<Projector>([](const Projector& p) { return p.color == Color(1, 0.9f, 0.7f); })},
        FieldCase{"Projector", "intensity", "2", Holds<Projector>([](const Projector& p) { return p.intensity == 2; })},
        FieldCase{"Projector", "cookie", R"({"asset": "Textures/route"})",
                  Holds<Projector>([](const Projector& p) { return p.cookie && p.cookie->GetPixel(0, 0) == Color::magenta; })},
        FieldCase{"AnimationPlayer", "defaultClip", "\"open\"",
                  Holds<AnimationPlayer>([](const AnimationPlayer& a) { return a.defaultClip == "open"; })},
        FieldCase{"AnimationPlayer", "speed", "0.5", Holds<AnimationPlayer>([](const AnimationPlayer& a) { return a.speed == 0.5f; })}),
    [](const auto& info) { return std::string(info.param.type) + "_" + info.param.field; });

TEST(RenderRegistrationTest, AnInstantiatedRendererKeepsItsMaterialsAndGetsItsOwnOnFirstUse)
{
    Engine engine;
    MeshRenderer& original = MakeBox("original", Vector3::zero, 0, Color::red);
    SceneObject* copy = Instantiate(original.Owner());
    auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->primitive, PrimitiveMesh::Box);
    // Read through SharedMaterial on purpose: GetMaterial would already give the copy a material
    // of its own, and the test could no longer tell what the clone had brought along.
    EXPECT_EQ(copied->SharedMaterial()->color, Color::red);
    // The first GetMaterial call on the clone separates it, so the green must not show on the
    // original, which is checked next.
    copied->GetMaterial()->color = Color::green;
    EXPECT_EQ(original.GetMaterial()->color, Color::red);
}

}  // namespace
