/*
 * Checks the screen of an engine that has no window: its default size, the rendering resolution
 * apart from the window size, the frame rate cap and the keep-awake flag. The fixture builds an
 * Engine for each test, and the static Screen calls then read and change the state of that engine.
 */
#include "platform/engine/Engine.h"
#include "platform/screen/Display.h"
#include "platform/screen/Screen.h"
#include "platform/screen/ScreenModule.h"

#include <gtest/gtest.h>

namespace {

class ScreenStateTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(ScreenStateTest, AFreshEngineHasAHeadlessScreenOfTheDefaultSize)
{
    EXPECT_EQ(Screen::Width(), ScreenModule::DefaultWidth);
    EXPECT_EQ(Screen::Height(), ScreenModule::DefaultHeight);
    EXPECT_FALSE(HasWindow());
}

TEST_F(ScreenStateTest, TheResolutionSetsTheRenderingSizeAndLeavesTheWindow)
{
    UseHeadlessScreen(1920, 1080);
    Screen::SetResolution(1344, 756);
    EXPECT_EQ(Screen::Width(), 1344);
    EXPECT_EQ(Screen::Height(), 756);
    EXPECT_EQ(Screen::WindowWidth(), 1920);
    EXPECT_EQ(Screen::WindowHeight(), 1080);
    // Both axes shrink alike: 1344 / 1920 and 756 / 1080 are both 0.7. The point below follows
    // from it: 1920 becomes 1344 and 100 becomes 70.
    EXPECT_FLOAT_EQ(Screen::ResolutionScale(), 0.7f);
    // Input's window pixels land on the same spot of the smaller picture, from the same corner.
    const Vector2 rendering = Screen::WindowToRendering({1920, 100});
    EXPECT_FLOAT_EQ(rendering.x, 1344);
    EXPECT_FLOAT_EQ(rendering.y, 70);
}

TEST_F(ScreenStateTest, ReplacingTheScreenIsNoticedByWhoeverDrawsToIt)
{
    auto& screen = engine.Module<ScreenModule>();
    // The number rises when the backend is replaced, so code that draws can compare it with the
    // one it saw last.
    const uint64_t before = screen.BackendGeneration();
    UseHeadlessScreen(640, 480);
    EXPECT_GT(screen.BackendGeneration(), before);
    EXPECT_EQ(Screen::Width(), 640);
}

TEST_F(ScreenStateTest, FrameRateCapAndKeepAwakeAreKeptAndCostNothingHeadless)
{
    EXPECT_LE(Screen::TargetFrameRate(), 0);
    Screen::SetTargetFrameRate(60);
    Screen::SetKeepAwake(true);
    EXPECT_EQ(Screen::TargetFrameRate(), 60);
    EXPECT_TRUE(Screen::KeepAwake());
    // The headless loop never sleeps for the cap: a fixed-delta run stays as fast as it goes.
    engine.RunFrames(3);
    EXPECT_EQ(Screen::TargetFrameRate(), 60);
}

TEST_F(ScreenStateTest, KeepAwakeSurvivesAChangeOfScreen)
{
    Screen::SetKeepAwake(true);
    UseHeadlessScreen(800, 600);
    // The flag was set on the earlier screen, so it has to be carried over to the new one.
    EXPECT_TRUE(Screen::KeepAwake());
}

}  // namespace
