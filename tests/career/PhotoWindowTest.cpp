// Photo mode in a real (offscreen) window on the game's own content: the pause shows the garage,
// photo mode the drive with its panel, and the saved picture the drive without the panel. Each
// picture is checked for what a player must see, not for exact pixels. WINDOW_TEST_KEEP=<folder>
// keeps the pictures.
#include "tests/platform/store/TempFolder.h"
#include "tests/career/DriveWindowFixture.h"
#include "tests/support/PictureChecks.h"

#include "career/FlyPanel.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The window's size and also the size the saved picture must have, so rectangles measured in the
// window fit both.
constexpr int Width = 1280;
constexpr int Height = 720;

class PhotoWindowTest : public DriveWindowTest {
protected:
    PhotoWindowTest() : DriveWindowTest("photo_mode", Width, Height) {}

    void SetUp() override
    {
        DriveWindowTest::SetUp();
        // A skip in the base's SetUp only returns from that method, so without this check the
        // set-up would go on for a skipped test.
        if (IsSkipped()) return;
        StoredSettings::SetDataFolder(folder.Path());
    }

    TempFolder folder;
};

// The object must carry a widget; the result is not checked for null.
ui::PixelRect RectOf(const SceneObject& object) { return object.GetComponent<ui::Widget>()->ScreenRect(); }

TEST_F(PhotoWindowTest, TheSavedPhotoShowsTheDriveWithoutThePhotoPanel)
{
    MainGameplay* found = StartQuietDrive();
    ASSERT_NE(found, nullptr) << "no drive";
    MainGameplay& main = *found;
    const auto drive = Keep(CaptureFrame(), "drive");
    ASSERT_TRUE(drive);

    MainGameplay::paused = true;
    main.Pause(true);
    RunUnscaled(0.2f);
    const auto garage = Keep(CaptureFrame(), "garage");
    ASSERT_TRUE(garage);
    // A strip in the upper middle: 640 by 60 pixels, starting at x = 320. The same strip is
    // compared in the drive, the garage, photo mode and the saved picture.
    const ui::PixelRect top{Width / 4, 4, Width / 2, Height / 12};
    const picture::Summary driveSky = picture::Summarise(*drive, top);
    EXPECT_GT(driveSky.b, driveSky.r) << "the drive's sky is blue";
    EXPECT_GT(picture::ColourDistance(picture::Summarise(*garage, top), driveSky), 0.2f)
        << "the pause shows the garage, not the sky";
    // Drawn in by 6 pixels, so that only the panel's inside is counted and not what lies around
    // its edge.
    const picture::Summary pausePanel = picture::Summarise(*garage, RectOf(*SceneObject::Find("HUD/Panel_Pause")).Grown(-6));
    EXPECT_GE(pausePanel.colours, 6) << "the pause panel with its buttons";

    main.PhotoMode(true);
    RunUnscaled(0.2f);
    const auto live = Keep(CaptureFrame(), "photo_mode");
    ASSERT_TRUE(live);
    // Measured while the button is on screen. The same rectangle is later read in the saved
    // picture, where the button must be missing.
    const ui::PixelRect shutter = RectOf(*main.btn_take_screenshot).Grown(-8);
    const picture::Summary liveShutter = picture::Summarise(*live, shutter);
    EXPECT_GT(liveShutter.r, liveShutter.b + 0.3f) << "the orange shutter shows in photo mode";
    EXPECT_LT(picture::ColourDistance(picture::Summarise(*live, top), driveSky), 0.15f) << "the sky again";

    // Taking the picture and saving it are separate steps: this one makes the capture and its
    // thumbnail, and the file is written only by the later save. The frame between them is kept to
    // check the thumbnail.
    main.TakeScreenshot();
    RunUnscaled(0.2f);
    const auto withThumbnail = Keep(CaptureFrame(), "thumbnail");
    main.SaveScreenshotToDisk();
    // Read back from disk, so the checks below judge the file and not the capture in memory. The
    // first save takes number 0.
    const auto saved = Keep(Texture::LoadFile((folder.Path() / "screenshot0.png").string()), "saved");
    ASSERT_TRUE(saved) << "no screenshot0.png in the data folder";
    ASSERT_EQ(saved->Width(), Width);
    ASSERT_EQ(saved->Height(), Height);

    EXPECT_LT(picture::ColourDistance(picture::Summarise(*saved, top), driveSky), 0.15f) << "the saved picture shows the sky";
    const picture::Summary savedShutter = picture::Summarise(*saved, shutter);
    EXPECT_GT(picture::ColourDistance(savedShutter, liveShutter), 0.3f) << "the shutter is not in the picture";
    // Where the shutter stood, the picture shows what the live view showed beside the panel.
    EXPECT_LT(picture::ChangedShare(*saved, *live, {0, 0, Width / 2, Height}), 0.1f)
        << "the saved picture is the live view";

    ASSERT_TRUE(withThumbnail);
    const ui::PixelRect thumbnail = main.screenshot_texture->ScreenRect();
    // A quarter of 1280 is 320, give or take one pixel for rounding.
    EXPECT_NEAR(thumbnail.width, Width / 4, 1);
    const picture::Summary inThumbnail = picture::Summarise(*withThumbnail, thumbnail.Grown(-2));
    EXPECT_GT(inThumbnail.colours, 20) << "the thumbnail shows the picture";
}

} // namespace
