#pragma once

// A drive of the game's own gameplay scene in an offscreen window: a returning player's fresh
// store, the traffic cleared so pictures hold still, and the frames kept on request.

#include "tests/support/OffscreenWindowTest.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/ImageCodec.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "traffic/AI_Traffic.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class DriveWindowTest : public OffscreenWindowTest {
protected:
    DriveWindowTest(std::string pictureName, int width, int height)
        : OffscreenWindowTest(pictureName, width, height), keepPrefix_(std::move(pictureName) + "_") {}

    void SetUp() override
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        Level::SetSetDrivingPopup(1);
        MainGameplay::paused = MainGameplay::controller_connected = MainGameplay::jobspanel_on = false;
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    }

    void TearDown() override
    {
        OffscreenWindowTest::TearDown();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        MainGameplay::paused = false;
    }

    // Loads "Gameplay", waits for the drive, clears the traffic and waits out the opening fade;
    // null when no drive started.
    MainGameplay* StartQuietDrive()
    {
        if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return nullptr;
        MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
        if (!main) return nullptr;
        for (int frame = 0; frame < 600 && !main->go; ++frame) engine->RunFrame();
        if (!main->go) return nullptr;
        for (const Ref<AI_Traffic>& spawner : main->traffic_scripts) {
            if (!spawner) continue;
            spawner->KillAllCars();
            spawner->SetEnabled(false);
        }
        RunUnscaled(3);
        return main;
    }

    void RunUnscaled(float seconds)
    {
        const float until = Clock::UnscaledTime() + seconds;
        while (Clock::UnscaledTime() < until) engine->RunFrame();
    }

    std::shared_ptr<Texture> Keep(std::shared_ptr<Texture> frame, const std::string& name)
    {
        if (const char* keep = std::getenv("WINDOW_TEST_KEEP"); keep && frame)
            ImageCodec::WriteFile((std::filesystem::path(keep) / (keepPrefix_ + name + ".png")).string(), frame->EncodeToPng());
        return frame;
    }

private:
    std::string keepPrefix_;
};
