/*
 * Checks how GameplayData::Instance follows the loaded asset: null before a load, the loaded
 * object afterwards, null again once ReleaseUnused has dropped it, and the new object under a
 * second engine.
 */
#include "career/GameplayData.h"

#include "platform/engine/Engine.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

namespace {

class SettingsAssetTest : public ::testing::Test {
protected:
    // The content roots are static state that outlives a test, so the destructor empties them
    // again.
    SettingsAssetTest() { ContentRoots::Set({GAME_CONTENT_DIR}); }
    ~SettingsAssetTest() override { ContentRoots::Set({}); }
};

TEST_F(SettingsAssetTest, InstanceIsTheLoadedAssetFoundOnceAndLookedForAgainWhenItWent)
{
    {
        // The inner scope ends this engine before the next one is built.
        Engine engine;
        EXPECT_EQ(GameplayData::Instance(), nullptr) << "none while no asset of the type is loaded";
        auto* loaded = Resources::Load<GameplayData>("Settings/GameplayData");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->forceQuality, GameplayData::ForceQuality::None);
        EXPECT_EQ(GameplayData::Instance(), loaded);
        EXPECT_EQ(GameplayData::Instance(), loaded) << "cached";
        Resources::ReleaseUnused(); // nothing refers to it: it goes
        EXPECT_EQ(GameplayData::Instance(), nullptr) << "the cache never dangles";
    }
    Engine next;
    auto* again = Resources::Load<GameplayData>("Settings/GameplayData");
    EXPECT_EQ(GameplayData::Instance(), again) << "a new engine's asset";
}

} // namespace
