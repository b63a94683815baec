#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline std::string InputFixture(const std::string& name) { return std::string(GAME_FIXTURES_DIR) + "/input/" + name; }

// A fresh engine (1/60 s frames) with the fixture bindings and a script to fill per test.
class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
        ASSERT_TRUE(Input::Module().LoadBindingsFile(InputFixture("bindings.json")));
    }

    // Frame n starts at n/60 s; events at that time are played in it.
    static double FrameTime(int frame) { return frame / 60.0; }
    void RunToFrame(uint64_t frame)
    {
        while (Engine::Current().ClockValues().frame < frame) engine.RunFrame();
    }

    Engine engine;
    ScriptedInputBackend* script = nullptr;
};
