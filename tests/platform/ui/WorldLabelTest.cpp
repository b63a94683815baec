/*
 * Checks text painted into a texture, first through PaintText alone and then through a label that
 * puts its picture on a mesh renderer's material. The painting tests judge by counting dark pixels
 * and looking at the rim, so they don't depend on exact letter shapes. The label tests change the
 * text or target, run a frame and compare the picture's version and pixels, as the label acts
 * during frames. Both fixtures skip their tests when no font could be loaded.
 */
#include "UiTestSupport.h"

#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/WorldLabel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const Color Plate{0.95f, 0.95f, 0.9f};
const Color Ink{0.08f, 0.08f, 0.1f};

// Counts pixels whose three channels are all below 100. Ink is about 20 to 26 per channel and
// Plate about 229 to 242, so solid letters count, bare plate doesn't, and blended letter edges
// count only when mostly ink.
int DarkPixels(const Texture& picture)
{
    int dark = 0;
    for (const Color32& pixel : picture.Pixels32()) dark += pixel.r < 100 && pixel.g < 100 && pixel.b < 100;
    return dark;
}

class PaintTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = ui::UiFont::Load(ui::UiFont::DefaultFile());
        // A skip in SetUp keeps the test body from running, so the tests can use font without
        // checking it.
        if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    std::unique_ptr<ui::UiFont> font;
    // The loops and limits below repeat this size as plain numbers; change them together.
    std::shared_ptr<Texture> picture = Texture::Create(256, 72);
};

TEST_F(PaintTextTest, DarkLettersAcrossTheMiddleOfALightPlate)
{
    ui::PaintText(*picture, *font, "TRUCK00", Ink, Plate);
    const int dark = DarkPixels(*picture);
    // Ink covers a good part of the plate, but the plate stays mostly plate.
    EXPECT_GT(dark, 256 * 72 / 20);
    EXPECT_LT(dark, 256 * 72 / 2);
    // The rim is bare plate: the text is centred and fits.
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(picture->GetPixel32(x, 0), Plate.ToColor32());
        EXPECT_EQ(picture->GetPixel32(x, 71), Plate.ToColor32());
    }
    for (int y = 0; y < 72; ++y) {
        EXPECT_EQ(picture->GetPixel32(0, y), Plate.ToColor32());
        EXPECT_EQ(picture->GetPixel32(255, y), Plate.ToColor32());
    }
}

TEST_F(PaintTextTest, ADifferentTextPaintsADifferentPictureAndALongOneStillFits)
{
    ui::PaintText(*picture, *font, "TRUCK00", Ink, Plate);
    const std::vector<Color32> first = picture->Pixels32();
    ui::PaintText(*picture, *font, "TRUCK17", Ink, Plate);
    EXPECT_NE(picture->Pixels32(), first);

    ui::PaintText(*picture, *font, "A VERY LONG PLATE TEXT INDEED", Ink, Plate);
    EXPECT_GT(DarkPixels(*picture), 0);
    for (int y = 0; y < 72; ++y) EXPECT_EQ(picture->GetPixel32(0, y), Plate.ToColor32());

    // Even without text the plate is painted over, so nothing of the long text stays behind.
    ui::PaintText(*picture, *font, "", Ink, Plate);
    EXPECT_EQ(DarkPixels(*picture), 0);
}

class WorldLabelTest : public UiTest {
protected:
    void SetUp() override
    {
        if (!ui::UiSystem::Current().Renderer().Font()) GTEST_SKIP() << "DejaVu Sans is not installed";
        plate = &SceneObject::Create("NumberPlate").AddComponent<MeshRenderer>();
        plate->primitive = PrimitiveMesh::Quad;
        label = &Make<ui::WorldLabel>("DebugName", 600, 340, 100, 40);
        label->background = Plate;
        label->text = "TRUCK00";
        label->target = plate;
    }
    MeshRenderer* plate = nullptr;
    ui::WorldLabel* label = nullptr;
};

TEST_F(WorldLabelTest, TheTextGoesOnTheTargetsMaterialAndNotOnTheScreen)
{
    engine.RunFrame();
    const std::shared_ptr<Texture> shown = plate->GetMaterial()->mainTexture;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, label->Picture());
    EXPECT_GT(DarkPixels(*shown), 0);
    // The label is a widget like others but must add no draw command, or its text would also
    // appear flat on the screen.
    for (const ui::DrawCommand& command : ui::UiSystem::Current().Draws()) EXPECT_NE(command.source, label->Id());
}

TEST_F(WorldLabelTest, ThePictureIsPaintedAgainOnlyWhenTheTextChanges)
{
    engine.RunFrame();
    // The version rises when the picture is painted, so an equal number after three more frames
    // shows that none of them painted.
    const uint64_t painted = label->Picture()->Version();
    const std::vector<Color32> truck0 = label->Picture()->Pixels32();
    engine.RunFrames(3);
    EXPECT_EQ(label->Picture()->Version(), painted);

    label->text = "TRUCK09";
    engine.RunFrame();
    EXPECT_GT(label->Picture()->Version(), painted);
    EXPECT_NE(label->Picture()->Pixels32(), truck0);
}

TEST_F(WorldLabelTest, ANewTargetTakesThePictureAndWithoutOneNothingIsPainted)
{
    label->target = nullptr;
    engine.RunFrame();
    // The picture is made only once there is a target to carry it.
    EXPECT_FALSE(label->Picture());

    // A truck change: the old plate goes, the label is pointed at the new truck's.
    label->target = plate;
    engine.RunFrame();
    // No frame runs between destroying the old plate and pointing the label at the new one.
    DestroyNow(&plate->Owner());
    auto& next = SceneObject::Create("NumberPlate").AddComponent<MeshRenderer>();
    label->target = &next;
    engine.RunFrame();
    EXPECT_EQ(next.GetMaterial()->mainTexture, label->Picture());
}

} // namespace
