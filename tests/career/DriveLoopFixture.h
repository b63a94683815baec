#pragma once

#include "tests/career/DriveStartFixture.h"

#include "platform/engine/Clock.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"

#include <memory>
#include <string>

// A running drive on the game's own content, with the game's input bindings and scripted input,
// and the clock helpers the drive's timers need.
class DriveLoopTest : public DriveStartTest {
protected:
    // Starts the drive with the player's first-run choices made, so the HUD is laid out; with a
    // pad, one is plugged in from the first frame.
    MainGameplay& StartDrive(bool withPad = false)
    {
        Level::SetSetDrivingPopup(1);
        Load();
        auto backend = std::make_unique<ScriptedInputBackend>();
        script_ = backend.get();
        if (withPad) script_->AtFrame(0).ConnectPad("Pad");
        Input::Module().SetBackend(std::move(backend));
        EXPECT_TRUE(Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json"));
        while (frames_ < FrameBudget && !main_->go) RunFrame();
        EXPECT_TRUE(main_->go);
        return *main_;
    }

    // Input at a moment from now, on the unscaled clock the script plays on.
    ScriptedInputBackend::Moment In(double seconds) { return script_->At(Clock::UnscaledTime() + seconds); }

    void RunFor(float seconds)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) RunFrame();
    }

    // A stamp whose interval ends with the next frame (intervals are strict), or one frame later.
    static float DueNextFrame(float interval) { return Clock::Time() - interval; }
    static float DueAfterTwoFrames(float interval) { return Clock::Time() - interval + 1.5f * Clock::Delta(); }

    ScriptedInputBackend* script_ = nullptr;
};
