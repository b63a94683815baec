#pragma once

// The generated scene "MainMenu" loaded on a fresh in-memory store, on a summer day unless a test
// dates it otherwise. No promotion file is configured, so no promotion opens over the panels
// unless a test points the configuration at one.

#include "career/Level.h"
#include "menus/ServicesConfig.h"
#include "menus/MainMenu.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// One world with the menu in it; a table of cases makes one per case.
class MenuWorld {
public:
    explicit MenuWorld(LocalDateTime today = {2026, 6, 15, 12, 0, 0}, EngineOptions options = {}) : engine(options)
    {
        Level::ResetForTests();
        Device::ResetForTests();
        Device::SetLocalNow(today);
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
        config = Resources::Load<ServicesConfig>(ServicesConfig::ResourcePath);
        EXPECT_NE(config, nullptr);
        if (config) config->promotion_file.clear();
    }
    ~MenuWorld()
    {
        ContentRoots::Set({});
        Device::ResetForTests();
        Level::ResetForTests();
    }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    MainMenu& Load()
    {
        std::string error;
        EXPECT_TRUE(Scenes::Load("MainMenu", LoadSceneMode::Single, error)) << error;
        menu = SceneObject::FindFirst<MainMenu>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }

    void TapEscape()
    {
        script->AtFrame(engine.ClockValues().frame + 1).Press(Key::Escape);
        engine.RunFrame();
        script->AtFrame(engine.ClockValues().frame + 1).Release(Key::Escape);
        engine.RunFrame();
    }

    Engine engine;
    ScriptedInputBackend* script = nullptr;
    ServicesConfig* config = nullptr; // this engine's copy: a test may change it
    MainMenu* menu = nullptr;
};

class MainMenuFixture : public ::testing::Test {
protected:
    MainMenuFixture() { StoredSettings::UseInMemory(); }

    MenuWorld world;
};
