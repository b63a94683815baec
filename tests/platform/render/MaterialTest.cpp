/*
 * Checks that materials store their properties, that renderers sharing a material do not change
 * each other's, and that materials can be read from JSON. A few well-known property names are kept
 * in members of their own and other names are looked up by string, through the same setters and
 * getters. A renderer starts with a shared material and gets its own copy the first time
 * GetMaterial is called on the slot, which SharedMaterial returns from then on. The content tests
 * read whole materials and check that errors name the faulty part.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

TEST(MaterialTest, WellKnownNamesReachTheDedicatedMembers)
{
    Material material;
    material.SetColor("_Color", Color::red);
    material.SetColor("_EmissionColor", Color::blue);
    auto texture = Texture::Create(1, 1);
    material.SetTexture("_MainTex", texture);
    EXPECT_EQ(material.color, Color::red);
    EXPECT_EQ(material.emission, Color::blue);
    EXPECT_EQ(material.mainTexture, texture);
    material.SetTexture("_MainTex", nullptr);
    EXPECT_FALSE(material.mainTexture);
    EXPECT_TRUE(material.HasProperty("_Color"));
}

TEST(MaterialTest, NamedPropertiesKeepTheirValuesAndUnsetOnesReadAsDefaults)
{
    Material material;
    material.SetFloat("_WaveSpeed", 10);
    material.SetColor("_SpecColor", Color::green);
    EXPECT_EQ(material.GetFloat("_WaveSpeed"), 10);
    EXPECT_EQ(material.GetColor("_SpecColor"), Color::green);
    // Names that were never set read as 0, white or no texture.
    EXPECT_EQ(material.GetFloat("_WaveStrength"), 0);
    EXPECT_EQ(material.GetColor("_DetailColor"), Color::white);
    EXPECT_FALSE(material.GetTexture("_NormalMap"));
    // The name was read a few lines up, and reading it must not have created it.
    EXPECT_FALSE(material.HasProperty("_WaveStrength"));
}

TEST(MaterialTest, ACopyHasEveryPropertyAndChangesAloneAsANewObject)
{
    Material original("Truck");
    original.color = Color::red;
    original.SetFloat("_Detail", 0.5f);
    original.SetTexture("_NormalMap", Texture::Create(2, 2));
    Material copy(original);
    EXPECT_NE(copy.Id(), original.Id());
    EXPECT_EQ(copy.shader, "Truck");
    EXPECT_EQ(copy.GetFloat("_Detail"), 0.5f);
    EXPECT_TRUE(copy.GetTexture("_NormalMap"));
    // One change goes to a dedicated member and the other to a property stored by name, so both
    // kinds of storage are shown to be separate from the original's.
    copy.SetColor("_Color", Color::blue);
    copy.SetFloat("_Detail", 1);
    EXPECT_EQ(original.color, Color::red);
    EXPECT_EQ(original.GetFloat("_Detail"), 0.5f);
}

class RendererMaterialTest : public ::testing::Test {
protected:
    Engine engine;
    // Has to stay above the renderers: their initialisers call MakeRenderer, which uses this
    // pointer.
    MaterialPtr shared = std::make_shared<Material>();
    MeshRenderer& first = MakeRenderer("first");
    MeshRenderer& second = MakeRenderer("second");

    MeshRenderer& MakeRenderer(std::string name)
    {
        MeshRenderer& renderer = SceneObject::Create(std::move(name)).AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(0, shared);
        return renderer;
    }
};

TEST_F(RendererMaterialTest, TintingOneRendererLeavesTheOthersThatShareTheMaterial)
{
    // This first call swaps the slot's shared material for a copy, and only the copy turns red.
    first.GetMaterial()->color = Color::red;
    EXPECT_EQ(second.GetMaterial()->color, Color::white);
    EXPECT_EQ(shared->color, Color::white);
    EXPECT_NE(first.GetMaterial(), shared);
}

TEST_F(RendererMaterialTest, TheOwnMaterialIsMadeOnceAndKept)
{
    MaterialPtr own = first.GetMaterial();
    own->SetFloat("_EnvTimer", 3);
    EXPECT_EQ(first.GetMaterial(), own);
    EXPECT_EQ(first.SharedMaterial(), own);
}

TEST_F(RendererMaterialTest, SettingASharedMaterialUsesItAsIsUntilTheNextOwnCopy)
{
    // Gives the slot its own copy first, so that the replacement has one to displace.
    first.GetMaterial();
    auto replacement = std::make_shared<Material>();
    first.SetSharedMaterial(0, replacement);
    EXPECT_EQ(first.SharedMaterial(), replacement);
    // The replacement is copied in its turn, so it is not the object returned.
    EXPECT_NE(first.GetMaterial(), replacement);
}

TEST_F(RendererMaterialTest, AnEmptySlotGetsAPlainMaterial)
{
    // Asking for the shared material of an empty slot gives null. GetMaterial instead fills the
    // slot, which extends the list to two entries.
    EXPECT_FALSE(first.SharedMaterial(1));
    MaterialPtr made = first.GetMaterial(1);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->color, Color::white);
    EXPECT_EQ(first.materials.size(), 2u);
}

TEST(MaterialContentTest, ReadsAnInlineMaterialWithItsTextureAndNamedProperties)
{
    Engine engine;
    FixtureReadContext context;
    // The context gets only this texture's address. It is declared before the material that will
    // refer to it, so it is destroyed after it.
    Texture flag(4, 4);
    flag.Fill(Color::yellow);
    context.assets["Flags/flag_3"] = &flag;
    // Colours come in three forms here: three numbers, four numbers with alpha, and a hex string,
    // whose 80 is 128 of 255 in blue.
    const Json json = Json::parse(R"({"shader": "Flag", "color": [1, 0, 0], "emission": "#000080",
        "mainTexture": {"asset": "Flags/flag_3"}, "floats": {"_WaveSpeed": 4}, "colors": {"_SpecColor": [0, 1, 0, 1]}})");
    MaterialPtr material;
    std::string error;
    ASSERT_TRUE(FieldCodec<MaterialPtr>::Read(material, json, context, error)) << error;
    EXPECT_EQ(material->shader, "Flag");
    EXPECT_EQ(material->color, Color::red);
    EXPECT_NEAR(material->emission.b, 128 / 255.0f, 1e-6f);
    ASSERT_TRUE(material->mainTexture);
    EXPECT_EQ(material->mainTexture->GetPixel32(0, 0), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(material->GetFloat("_WaveSpeed"), 4);
    EXPECT_EQ(material->GetColor("_SpecColor"), Color::green);
}

TEST(MaterialContentTest, ReportsWhatIsWrongAndWhere)
{
    Engine engine;
    FixtureReadContext context;
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each fragment is what the message must contain to lead to the mistake: the field, the
    // asset's name, the dotted path of a nested entry, or the word material when the value is not
    // an object at all.
    for (const Case& bad : {Case{R"({"color": "red"})", "color"}, Case{R"({"mainTexture": {"asset": "Nope"}})", "Nope"},
                            Case{R"({"floats": {"_WaveSpeed": "fast"}})", "floats._WaveSpeed"}, Case{"3", "material"}}) {
        MaterialPtr material;
        std::string error;
        EXPECT_FALSE(FieldCodec<MaterialPtr>::Read(material, Json::parse(bad.json), context, error)) << bad.json;
        EXPECT_NE(error.find(bad.fragment), std::string::npos) << error;
    }
}

}  // namespace
