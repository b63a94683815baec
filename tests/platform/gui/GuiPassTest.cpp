#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiModule.h"
#include "platform/render/HeadlessRenderBackend.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs the given drawing in its OnGui, as a game component would.
class Drawer : public Component {
public:
    std::function<void()> draw;
    void OnGui() override
    {
        if (draw) draw();
    }
};

void ExpectNear(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class GuiPassTest : public ::testing::Test {
protected:
    Engine engine;
    Drawer& drawer = SceneObject::Create("hud").AddComponent<Drawer>();
    std::shared_ptr<Texture> wheel = Texture::Create(4, 4);

    const std::vector<ScreenQuad>& RunPass(std::function<void()> draw)
    {
        drawer.draw = std::move(draw);
        engine.RunFrame();
        return GuiModule::Current().Quads();
    }
};

TEST_F(GuiPassTest, ARectanglesCornersAreScreenPixelsFromTheTopLeft)
{
    const auto& quads = RunPass([&] { Gui::DrawTexture({10, 20, 100, 50}, wheel); });
    ASSERT_EQ(quads.size(), 1u);
    ExpectNear(quads[0].corners[0], {10, 20});
    ExpectNear(quads[0].corners[2], {110, 70});
    // The top of the rectangle shows the top of the texture.
    ExpectNear(quads[0].uvs[0], {0, 1});
    ExpectNear(quads[0].uvs[2], {1, 0});
}

TEST_F(GuiPassTest, RotatingAboutAPivotTurnsClockwiseOnTheScreen)
{
    const auto& quads = RunPass([&] {
        Gui::RotateAroundPivot(90, {5, 5});
        Gui::DrawTexture({0, 0, 10, 10}, wheel);
    });
    ASSERT_EQ(quads.size(), 1u);
    // The top-left corner swings to the top right, the top right to the bottom right.
    ExpectNear(quads[0].corners[0], {10, 0});
    ExpectNear(quads[0].corners[1], {10, 10});
    ExpectNear(quads[0].corners[3], {0, 0});
}

TEST_F(GuiPassTest, TheSavedMatrixRestoresWhatWasDrawnBefore)
{
    const auto& quads = RunPass([&] {
        const Matrix4 saved = Gui::GetMatrix();
        Gui::RotateAroundPivot(-37, {60, 60});
        Gui::DrawTexture({50, 50, 20, 20}, wheel);
        Gui::SetMatrix(saved);
        Gui::DrawTexture({50, 50, 20, 20}, wheel);
    });
    ASSERT_EQ(quads.size(), 2u);
    ExpectNear(quads[1].corners[0], {50, 50});
    // The turned copy keeps its centre on the pivot.
    const Vector2 centre = (quads[0].corners[0] + quads[0].corners[2]) * 0.5f;
    ExpectNear(centre, {60, 60});
}

TEST_F(GuiPassTest, RotationsComposeWithTheOnesBefore)
{
    const auto& quads = RunPass([&] {
        Gui::RotateAroundPivot(45, {5, 5});
        Gui::RotateAroundPivot(45, {5, 5});
        Gui::DrawTexture({0, 0, 10, 10}, wheel);
    });
    ExpectNear(quads.at(0).corners[0], {10, 0});
}

TEST_F(GuiPassTest, EachPassStartsUntransformedAndUntinted)
{
    RunPass([&] {
        Gui::RotateAroundPivot(90, {5, 5});
        Gui::SetColor(Color::red);
    });
    const auto& quads = RunPass([&] { Gui::DrawTexture({0, 0, 10, 10}, wheel); });
    ASSERT_EQ(quads.size(), 1u);
    ExpectNear(quads[0].corners[0], {0, 0});
    EXPECT_EQ(quads[0].color, Color::white);
}

TEST_F(GuiPassTest, TheColourTintsTexturesAndRectangles)
{
    const auto& quads = RunPass([&] {
        Gui::SetColor(Color(1, 1, 1, 0.5f));
        Gui::DrawTexture({0, 0, 1, 1}, wheel);
        Gui::DrawRect({0, 0, 1, 1}, Color::green);
    });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(quads[1].color, Color(0, 1, 0, 0.5f));
    EXPECT_FALSE(quads[1].texture);
}

TEST_F(GuiPassTest, AMissingTextureDrawsNothing)
{
    EXPECT_TRUE(RunPass([&] { Gui::DrawTexture({0, 0, 10, 10}, nullptr); }).empty());
}

TEST_F(GuiPassTest, ThePassReachesTheRendererAfterTheCameras)
{
    const auto& quads = RunPass([&] {
        Gui::DrawTexture({0, 0, 10, 10}, wheel);
        Gui::DrawRect({0, 0, 10, 10}, Color::black);
    });
    auto* backend = dynamic_cast<HeadlessRenderBackend*>(&RenderWorld::Current().Backend());
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->QuadsThisFrame(), quads.size());
}

// Labels need the GUI font; the tests skip where it is not installed.
class GuiLabelTest : public GuiPassTest {
protected:
    void SetUp() override
    {
        if (!GuiModule::Current().Font()) GTEST_SKIP() << "no GUI font at " << GuiFont::DefaultFontFile();
    }

    struct Box {
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    };
    static Box Extent(const std::vector<ScreenQuad>& quads)
    {
        Box box;
        for (const ScreenQuad& quad : quads)
            for (Vector2 corner : quad.corners) {
                box.left = std::min(box.left, corner.x);
                box.right = std::max(box.right, corner.x);
                box.top = std::min(box.top, corner.y);
                box.bottom = std::max(box.bottom, corner.y);
            }
        return box;
    }
};

TEST_F(GuiLabelTest, ALabelIsOneQuadPerVisibleCharacterInsideItsRectangle)
{
    const auto& quads = RunPass([&] { Gui::Label({10, 10, 400, 40}, "Pad 1", {20}); });
    EXPECT_EQ(quads.size(), 4u);  // the space draws nothing
    const Box box = Extent(quads);
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 10);
    EXPECT_LE(box.bottom, 10 + 20 * 1.5f);
    EXPECT_EQ(quads[0].texture, GuiModule::Current().Font()->Atlas());
}

TEST_F(GuiLabelTest, AlignmentPlacesTheTextWithinTheRectangle)
{
    GuiStyle centred{16, TextAnchor::MiddleCenter};
    const Box box = Extent(RunPass([&] { Gui::Label({0, 0, 200, 100}, "Wheel", centred); }));
    EXPECT_NEAR((box.left + box.right) / 2, 100, 4);
    EXPECT_NEAR((box.top + box.bottom) / 2, 50, 6);
    GuiStyle right{16, TextAnchor::LowerRight};
    const Box lower = Extent(RunPass([&] { Gui::Label({0, 0, 200, 100}, "Wheel", right); }));
    EXPECT_NEAR(lower.right, 200, 3);
    EXPECT_GT(lower.top, 70);
}

TEST_F(GuiLabelTest, NewlinesAndWrappingStartNewLinesBelow)
{
    const GuiStyle style{16};
    const Box one = Extent(RunPass([&] { Gui::Label({0, 0, 1000, 500}, "Controllers Attached", style); }));
    const Box broken = Extent(RunPass([&] { Gui::Label({0, 0, 1000, 500}, "Controllers\nAttached", style); }));
    const Box wrapped = Extent(RunPass([&] { Gui::Label({0, 0, 100, 500}, "Controllers Attached", style); }));
    const float lineHeight = GuiModule::Current().Font()->LineHeight(16);
    EXPECT_NEAR(broken.bottom - one.bottom, lineHeight, 2);
    EXPECT_NEAR(wrapped.bottom - one.bottom, lineHeight, 2);
    EXPECT_LT(wrapped.right, 100 + 1);
}

TEST_F(GuiLabelTest, ALabelTurnsWithTheMatrix)
{
    const Box box = Extent(RunPass([&] {
        Gui::RotateAroundPivot(90, {0, 0});
        Gui::Label({0, 0, 300, 30}, "Speed", {20});
    }));
    // Turned a quarter clockwise about the origin, the text runs down the screen left of x = 0.
    EXPECT_GT(box.bottom - box.top, box.right - box.left);
    EXPECT_LE(box.right, 0.5f);
}

}  // namespace
