/*
 * Supplies a component with fields of many kinds, an asset it can refer to, and a fixture that
 * gives each test its own engine.
 */
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Asset.h"
#include "platform/resources/ContentRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

enum class MarkerMode { Slow = 0, Fast = 1 };

class TestSettings : public Asset {
public:
    float volume = 1;
    std::vector<std::string> names;
};

class Marker : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    Vector3 offset;
    Color tint;
    Ref<SceneObject> target;
    Ref<Marker> peer;
    Ref<SceneObject> prefab;
    std::vector<int> list;
    MarkerMode mode = MarkerMode::Slow;
    Ref<TestSettings> settings;
    int starts = 0;
    void OnStart() override { ++starts; }
};

// A fresh engine over the fixture content under tests/fixtures/content.
class ContentTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the engine already exists when the roots are
    // set, and the destructor body clears them before it goes.
    ContentTest() { ContentRoots::Set({std::string(GAME_FIXTURES_DIR) + "/content"}); }
    ~ContentTest() override { ContentRoots::Set({}); }
    Engine engine;
};
