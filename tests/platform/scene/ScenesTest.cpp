/*
 * Checks how scenes replace, join and leave one another: single and additive loads, a switch in
 * the middle of a frame, background loads, objects kept across loads, and the failures of scenes
 * that cannot be loaded. Alpha is recognised by its object tagged GameController and Beta by the
 * one tagged Respawn. Background loads advance only as frames run, so those tests drive the engine
 * themselves and then look at the operation.
 */
#include "ContentFixture.h"

#include "platform/engine/Log.h"
#include "platform/scene/Scenes.h"

namespace {

using ScenesTest = ContentTest;

// Keeps the order of Scenes::Loaded, so a comparison with this list checks the order of the scenes
// as well as their names.
std::vector<std::string> LoadedNames()
{
    std::vector<std::string> names;
    for (Scene* scene : Scenes::Loaded()) names.push_back(scene->Name());
    return names;
}

TEST_F(ScenesTest, SingleLoadsReplaceAndAdditiveLoadsAdd)
{
    ASSERT_TRUE(Scenes::Load("Alpha"));
    EXPECT_EQ(Scenes::Active().Name(), "Alpha");
    EXPECT_NE(SceneObject::FindWithTag("GameController"), nullptr);

    ASSERT_TRUE(Scenes::Load("Maps/Gamma", LoadSceneMode::Additive));
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Alpha", "Maps/Gamma"}));
    EXPECT_EQ(Scenes::Active().Name(), "Alpha") << "an additive load leaves the active scene";

    ASSERT_TRUE(Scenes::Unload("Maps/Gamma"));
    EXPECT_EQ(SceneObject::Find("GammaRoot"), nullptr);
    // The scene is already gone, so a second unload reports false.
    EXPECT_FALSE(Scenes::Unload("Maps/Gamma"));

    ASSERT_TRUE(Scenes::Load("Beta"));
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(SceneObject::FindWithTag("GameController"), nullptr);
}

// What Switcher saw, kept outside the component because that is destroyed before the test looks.
// foundNew and foundOld start at the values that fail, so a Switcher that never ran cannot pass.
struct SwitchSeen {
    bool foundNew = false;
    bool foundOld = true;
    bool lateFrameOfOldScene = false;
};
SwitchSeen seen;

// Loads Beta from its own frame hook and looks up both tags before the hook returns, while the old
// scene's objects are not yet destroyed. The switched flag keeps it from loading twice.
struct Switcher : Component {
    bool switched = false;
    void OnFrame() override
    {
        if (switched) return;
        switched = Scenes::Load("Beta");
        seen.foundNew = SceneObject::FindWithTag("Respawn") != nullptr;
        seen.foundOld = SceneObject::FindWithTag("GameController") != nullptr;
    }
    void OnLateFrame() override { seen.lateFrameOfOldScene = true; }
};

TEST_F(ScenesTest, ALoadMidFrameStopsTheOldSceneAtOnceAndFindsOnlyTheNew)
{
    ASSERT_TRUE(Scenes::Load("Alpha"));
    SceneObject& owner = SceneObject::Create("switcher"); // lands in Alpha, the active scene
    // A Ref turns false once its object is destroyed, so it can be tested after the frame, when a
    // plain pointer would dangle.
    Ref<Switcher> switcher(owner.AddComponent<Switcher>());
    Ref<SceneObject> controller(SceneObject::FindWithTag("GameController"));
    seen = {};
    engine.RunFrame();
    EXPECT_TRUE(seen.foundNew);
    EXPECT_FALSE(seen.foundOld) << "a lookup right after the switch never finds the old scene's objects";
    EXPECT_FALSE(seen.lateFrameOfOldScene) << "the old scene stopped at once";
    EXPECT_FALSE(switcher) << "and went at the end of the frame";
    EXPECT_FALSE(controller);
}

TEST_F(ScenesTest, BackgroundLoadWaitsForActivationAndNeverFinishesInTheCall)
{
    ASSERT_TRUE(Scenes::Load("Alpha"));
    auto operation = Scenes::LoadAsync("Beta");
    operation->allowActivation = false;
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(Scenes::IsLoading("Beta"));

    // Progress stops at 0.9 while activation is held. The limit of 200 frames keeps a stuck load
    // from hanging the test.
    for (int i = 0; i < 200 && operation->Progress() < 0.9f; ++i) engine.RunFrame();
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    engine.RunFrames(3);
    EXPECT_FALSE(operation->IsDone()) << "activation is held";
    // Alpha stays in place and can still be searched while Beta waits.
    EXPECT_NE(SceneObject::FindWithTag("GameController"), nullptr);

    operation->allowActivation = true;
    engine.RunFrame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->Failed());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(Scenes::Active().Name(), "Beta");
}

TEST_F(ScenesTest, ObjectsKeptAcrossLoadsSurviveInTheirOwnScene)
{
    ASSERT_TRUE(Scenes::Load("Alpha"));
    SceneObject& keeper = SceneObject::Create("Multiplayer");
    Scenes::KeepAcrossLoads(keeper);
    Ref<SceneObject> kept(keeper);
    ASSERT_TRUE(Scenes::Load("Beta"));
    engine.RunFrame();
    EXPECT_TRUE(kept);
    EXPECT_EQ(SceneObject::Find("Multiplayer"), kept.Get());
    // The kept object lives in a scene of its own, which is listed ahead of Beta.
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"KeptAcrossLoads", "Beta"}));
}

TEST_F(ScenesTest, AMoveIntoASceneStillLoadingHappensOnceItIsLoaded)
{
    ASSERT_TRUE(Scenes::Load("Alpha"));
    SceneObject& traveller = SceneObject::Create("traveller");
    auto operation = Scenes::LoadAsync("Maps/Gamma", LoadSceneMode::Additive);
    Scenes::MoveObjectToScene(traveller, "Maps/Gamma");
    // The move is only noted for now; the traveller stays in Alpha until Maps/Gamma has loaded.
    EXPECT_EQ(traveller.GetScene()->Name(), "Alpha");
    for (int i = 0; i < 200 && !operation->IsDone(); ++i) engine.RunFrame();
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(traveller.GetScene()->Name(), "Maps/Gamma");
}

TEST_F(ScenesTest, BrokenOrMissingScenesFailWithAReason)
{
    std::string error;
    EXPECT_FALSE(Scenes::Load("Nowhere", LoadSceneMode::Single, error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos);
    EXPECT_FALSE(Scenes::Load("../fixtures/content/scenes/Alpha", LoadSceneMode::Single, error));

    ScopedLogCapture log;
    // A missing scene still gives an operation. The failure shows on it after a frame, with the
    // reason in the log, where the direct load returns false and fills in the error.
    auto operation = Scenes::LoadAsync("Nowhere");
    engine.RunFrame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->Failed());
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(ScenesTest, BuildListNamesTheStartUpSceneFirst)
{
    std::string error;
    auto scenes = Scenes::BuildList(error);
    ASSERT_FALSE(scenes.empty()) << error;
    EXPECT_EQ(scenes.front(), "Alpha");
}

} // namespace
