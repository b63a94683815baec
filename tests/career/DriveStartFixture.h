#pragma once

#include "career/Level.h"
#include "career/MainGameplay.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

#include <memory>

// Starts drives on the game's own content: the scene "Gameplay" with the generated cities, maps
// and truck templates. Each start gets a fresh engine over a fresh in-memory store's settings.
class DriveStartTest : public ::testing::Test {
protected:
    static constexpr int FrameBudget = 60;

    DriveStartTest()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        FreshStore();
    }
    ~DriveStartTest() override
    {
        engine_.reset();
        ContentRoots::Set({});
        FreshStore();
    }

    // A new store, with the mode fields and the controller's statics as at process start.
    static void FreshStore()
    {
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        MainGameplay::paused = MainGameplay::controller_connected = MainGameplay::jobspanel_on = false;
    }

    // Loads "Gameplay" and runs frames until the drive runs (or the budget is spent).
    MainGameplay& Start()
    {
        Load();
        while (frames_ < FrameBudget && !main_->go) RunFrame();
        EXPECT_TRUE(main_->go) << "no drive after " << FrameBudget << " frames";
        return *main_;
    }

    // Loads "Gameplay" only: its start-up has begun and waits for the map.
    MainGameplay& Load()
    {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        frames_ = 0;
        EXPECT_TRUE(Scenes::Load("Gameplay", LoadSceneMode::Single));
        main_ = SceneObject::FindFirst<MainGameplay>();
        EXPECT_NE(main_, nullptr);
        return *main_;
    }

    void RunFrame()
    {
        engine_->RunFrame();
        ++frames_;
    }

    // Runs frames until the condition holds or the seconds of frame time are spent; true when it held.
    template <class Condition> bool RunUntil(float seconds, Condition condition)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) {
            if (condition()) return true;
            RunFrame();
        }
        return condition();
    }

    Engine& engine() { return *engine_; }

    std::unique_ptr<Engine> engine_;
    MainGameplay* main_ = nullptr;
    int frames_ = 0;
};
