// A plate's letters drawn by the OpenGL backend: dark ink appears on the light plate where the
// text mesh stands, and none without text. Only a count of pixels: the software renderer's exact
// glyph edges may differ between machines.

#include "tests/platform/render/RenderTestSupport.h"
#include "tests/support/OffscreenWindowTest.h"

#include "platform/render/TextMesh.h"

#include <gtest/gtest.h>

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

class TextMeshWindowTest : public OffscreenWindowTest {
protected:
    TextMeshWindowTest() : OffscreenWindowTest("text_mesh", Width, Height) {}

    void SetUp() override
    {
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        Camera& camera = MakeCamera("eye", {0, 0, -2});
        camera.clearFlags = CameraClear::SolidColor;
        camera.backgroundColor = Color::black;
        MeshRenderer& plate = MakeBox("plate", {0, 0, 0.05f}, 0, Color(0.95f, 0.95f, 0.9f));
        plate.transform().SetLocalScale({2.2f, 0.4f, 0.1f});
        plate.GetMaterial()->shader = "Unlit/Color";
        SceneObject& letters = SceneObject::Create("letters");
        letters.transform().SetPosition({0, 0, -0.01f}); // just in front of the plate's face
        text = &letters.AddComponent<TextMesh>();
        text->characterSize = 0.35f;
        text->color = Color(0.08f, 0.08f, 0.1f);
    }

    // Dark pixels inside the plate's middle, where the letters stand.
    static int InkOnThePlate(const Texture& frame)
    {
        int ink = 0;
        for (int y = Height / 2 - 15; y < Height / 2 + 15; ++y)
            for (int x = Width / 2 - 80; x < Width / 2 + 80; ++x) {
                const Color32 p = frame.GetPixel32(x, y);
                ink += p.r < 90 && p.g < 90 && p.b < 90;
            }
        return ink;
    }

    TextMesh* text = nullptr;
};

TEST_F(TextMeshWindowTest, TheLettersShowOnThePlateAndOnlyWithText)
{
    const std::shared_ptr<Texture> blank = CaptureFrame();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(InkOnThePlate(*blank), 0) << "an empty text draws nothing";
    const Color32 plateMiddle = blank->GetPixel32(Width / 2, Height / 2);
    EXPECT_GT(plateMiddle.r, 200) << "the plate is in view";

    text->text = "TRK 42";
    const std::shared_ptr<Texture> written = CaptureFrame();
    ASSERT_NE(written, nullptr);
    const int ink = InkOnThePlate(*written);
    EXPECT_GT(ink, 200) << "letters across the plate";
    EXPECT_LT(ink, 160 * 30 / 2) << "on a plate that stays mostly plate";
    // Around the letters the picture is clear: the plate shows through beside them.
    EXPECT_GT(written->GetPixel32(Width / 2 - 100, Height / 2).r, 200);

    text->text = "";
    EXPECT_EQ(InkOnThePlate(*CaptureFrame()), 0);
}

} // namespace
