/*
 * Checks where a text's quad lies around its anchor, when its picture is painted anew and which
 * cameras list it. The painter is shared by all texts, so the fixture takes it out for each test
 * and puts it back at the end; a test that needs pictures installs its own counting one.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/TextMesh.h"

#include <gtest/gtest.h>

namespace {

class TextMeshTest : public ::testing::Test {
protected:
    ~TextMeshTest() override { TextMesh::SetPainter(std::move(installed)); }

    // Setting a painter hands back the one before, kept here for the destructor. Members are built
    // in the order declared, so no painter is set by the time the engine and the text exist.
    TextMesh::Painter installed = TextMesh::SetPainter(nullptr);

    Engine engine;
    TextMesh& text = SceneObject::Create("plate text").AddComponent<TextMesh>();
};

TEST_F(TextMeshTest, TheAnchorPutsThatPointOfTheQuadAtTheOrigin)
{
    text.characterSize = 0.2f;
    struct Case {
        TextAnchor anchor;
        Vector3 lowerLeft;
    };
    // A quad twice as wide as it is high: 0.4 by 0.2.
    for (Case c : {Case{TextAnchor::UpperLeft, {0, -0.2f, 0}}, Case{TextAnchor::MiddleCenter, {-0.2f, -0.1f, 0}},
                   Case{TextAnchor::LowerRight, {-0.4f, 0, 0}}, Case{TextAnchor::LowerCenter, {-0.2f, 0, 0}}}) {
        text.anchor = c.anchor;
        // The argument is the width for a height of 1, so 0.2 high gives 2 * 0.2 = 0.4 wide.
        // Corner 0 is the lower left and corner 2 the one diagonally across.
        const auto corners = text.LocalCorners(2.0f);
        EXPECT_NEAR(Vector3::Distance(corners[0], c.lowerLeft), 0, 1e-6f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(Vector3::Distance(corners[2], c.lowerLeft + Vector3{0.4f, 0.2f, 0}), 0, 1e-6f);
    }
}

TEST_F(TextMeshTest, ThePictureIsPaintedOncePerTextAndColourAndNeverForNoText)
{
    int painted = 0;
    TextMesh::SetPainter([&painted](std::string_view, Color) {
        ++painted;
        return Texture::Create(8, 4);
    });
    EXPECT_EQ(text.Picture(), nullptr) << "no text, no picture";
    text.text = "TRK 42";
    // Holding the first picture keeps its address from being used again, so the comparisons below
    // do tell two pictures apart.
    const std::shared_ptr<Texture> first = text.Picture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text.Picture(), first);
    EXPECT_EQ(painted, 1);
    text.color = Color::red;
    EXPECT_NE(text.Picture(), first);
    text.text = "";
    EXPECT_EQ(text.Picture(), nullptr);
    // The new colour cost the second painting; the emptied text gave null without a third.
    EXPECT_EQ(painted, 2);
}

TEST_F(TextMeshTest, CamerasSeeTextsWithLettersOnTheirLayers)
{
    Camera& camera = MakeCamera("eye", {0, 0, -5});
    EXPECT_TRUE(RenderWorld::Current().BuildView(camera).texts.empty()) << "nothing written yet";
    text.text = "A";
    EXPECT_EQ(RenderWorld::Current().BuildView(camera).texts.size(), 1u);
    camera.cullingMask = ~1u;
    EXPECT_TRUE(RenderWorld::Current().BuildView(camera).texts.empty());
    camera.cullingMask = Camera::EverythingMask;
    text.SetEnabled(false);
    EXPECT_TRUE(RenderWorld::Current().BuildView(camera).texts.empty());
}

} // namespace
