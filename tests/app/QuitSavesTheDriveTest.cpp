/*
 * Drives the truck in the real game, ends the run through RunGame and looks in the settings store
 * for the saved drive. The first fixture asks the engine to quit directly and also covers the
 * cases where nothing may be saved. The second, built only with SDL input, sends a window's close
 * through SDL's event queue. Settings, level state and the gameplay flags are global, so they are
 * reset between drives.
 */
#include "app/GameLoop.h"
#include "tests/career/DriveLoopFixture.h"

#include "platform/engine/Log.h"
#include "platform/store/StoredSettings.h"
#include "truck/Vehicle.h"

#if GAME_WITH_SDL_INPUT
#include "platform/input/SdlInputBackend.h"
#include "platform/screen/Display.h"

#include <SDL.h>

#include <cstdlib>
#endif

namespace {

// Quitting is a phone game going to the background: a running single-player drive is saved then,
// by the same frame loop the app runs, as the pause menu's save does.
class QuitSavesTheDriveTest : public DriveLoopTest {
protected:
    // Drives off with W held, and returns where the truck stands.
    Vector3 DriveOff(float seconds)
    {
        MainGameplay& main = StartDrive();
        const Vector3 start = main.tempVehicle->transform().Position();
        // W is held for 30 seconds, longer than the 2 or 3 the callers drive, so the truck is
        // still under power when the quit comes.
        In(0).Hold(KeyInput{Key::W, 0}, 30);
        RunFor(seconds);
        const Vector3 now = main.tempVehicle->transform().Position();
        EXPECT_GT((now - start).Magnitude(), 1.0f) << "the truck moved";
        return now;
    }

    // The key's presence is the sign of a save, so a test must start from a store without it.
    static bool Saved() { return StoredSettings::Current().HasKey("vehicle_pos_x"); }
};

TEST_F(QuitSavesTheDriveTest, AQuitMidDriveSavesWhereTheTruckStands)
{
    const Vector3 stands = DriveOff(3);
    const int playedSeconds = Level::GetTotalTime();
    // Capture starts after the drive, so the message looked for below can only come from the quit.
    ScopedLogCapture log;
    const uint64_t frame = Clock::Frame();
    engine().RequestQuit(); // what the window's close asks for
    // The quit is already pending when the loop starts, so it ends without a frame. The truck
    // can't have moved since DriveOff read its place, which is why the saved position may be held
    // to 0.01.
    EXPECT_EQ(RunGame(engine(), {}), 0);
    EXPECT_EQ(Clock::Frame(), frame) << "no frame ran after the quit";
    ASSERT_TRUE(Saved());
    EXPECT_NEAR((Level::GetVehiclePos() - stands).Magnitude(), 0.0f, 0.01f);
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_GT(Level::GetTotalDistance(), 0.0f) << "the drive's distance counted, as the pause menu's save does";
    EXPECT_GE(Level::GetTotalTime(), playedSeconds);
    EXPECT_TRUE(log.Contains("the game quits: saving the drive"));
}

TEST_F(QuitSavesTheDriveTest, OnlinePlayAndADriveNotYetRunningSaveNothing)
{
    DriveOff(2);
    // Online play keeps the single-player drive as it was.
    Level::multiplayer = 1;
    // The truck is on the road and has driven, as in the test above, so online play is what holds
    // the save back.
    engine().RequestQuit();
    RunGame(engine(), {});
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Level::GetSavedOnce(), 0);

    FreshStore();
    Level::SetSetDrivingPopup(1);
    MainGameplay& main = Load();
    // Load returns before the drive has begun, unlike the StartDrive behind DriveOff. Without this
    // check the case could pass or fail on a drive already running.
    ASSERT_FALSE(main.go) << "still starting up";
    engine().RequestQuit();
    RunGame(engine(), {});
    EXPECT_FALSE(Saved()) << "no truck on the road yet";
}

#if GAME_WITH_SDL_INPUT
// The real close: SDL's quit event, through the screen's event pump, in a window nobody sees.
class QuitSavesTheDriveInAWindow : public ::testing::Test {
protected:
    QuitSavesTheDriveInAWindow()
    {
        // The last argument 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        FreshGame();
    }
    ~QuitSavesTheDriveInAWindow() override
    {
        // The engine goes first, while the content roots and settings it ran on still stand. Left
        // to the member's own destruction, it would go after both had been reset.
        engine.reset();
        ContentRoots::Set({});
        FreshGame();
    }
    static void FreshGame()
    {
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        MainGameplay::paused = MainGameplay::controller_connected = MainGameplay::jobspanel_on = false;
    }

    // Member initialisers run before the constructor's body, so the engine exists before the video
    // driver is chosen; the window is opened later, by the test.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

TEST_F(QuitSavesTheDriveInAWindow, ClosingTheWindowMidDriveSavesTheDrive)
{
    Level::SetSetDrivingPopup(1);
    WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.hidden = true;
    if (!OpenWindow(options)) GTEST_SKIP() << "no OpenGL window here";
    // As the app plays a script in a window: over the window's own input.
    auto script = std::make_unique<ScriptedInputBackend>(std::make_unique<SdlInputBackend>());
    // The reference is taken before the pointer is moved away. The move changes the owner, not the
    // object, so keys still reaches the backend in use.
    ScriptedInputBackend& keys = *script;
    Input::Module().SetBackend(std::move(script));
    ASSERT_TRUE(Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json"));
    ASSERT_TRUE(Scenes::Load("Gameplay", LoadSceneMode::Single));
    MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
    ASSERT_NE(main, nullptr);
    // At most 120 frames are given to the start-up; the ASSERT below ends the test if the drive
    // has not begun by then.
    for (int frame = 0; frame < 120 && !main->go; ++frame) engine->RunFrame();
    ASSERT_TRUE(main->go);
    const Vector3 start = main->tempVehicle->transform().Position();
    keys.At(Clock::UnscaledTime()).Hold(KeyInput{Key::W, 0}, 30);
    engine->RunFor(2);

    SDL_Event close{};
    close.type = SDL_QUIT;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure.
    ASSERT_EQ(SDL_PushEvent(&close), 1) << SDL_GetError();
    const uint64_t before = Clock::Frame();
    EXPECT_EQ(RunGame(*engine, {600L, std::nullopt, false}), 0);
    // A queued event is seen only when a frame pumps events, so one frame runs here, where a
    // direct RequestQuit runs none.
    EXPECT_EQ(Clock::Frame(), before + 1) << "the frame whose events held the close was the last";
    // Read after RunGame, because that last frame may still move the truck and the save holds
    // where it ended up.
    const Vector3 stands = main->tempVehicle->transform().Position();
    EXPECT_GT((stands - start).Magnitude(), 1.0f) << "the truck moved";
    ASSERT_TRUE(StoredSettings::Current().HasKey("vehicle_pos_x"));
    EXPECT_NEAR((Level::GetVehiclePos() - stands).Magnitude(), 0.0f, 0.01f);
}
#endif

} // namespace
