/*
 * Checks that each road truck's template is ready for rain and for its mirrors before any game
 * code has run on it. The wiper test follows the references from the truck's component to the
 * arms, the sweep clip, the rain effects and the rain sound; the mirror test goes by object path
 * to each mirror's component and material. A last test makes sure that the garage and multiplayer
 * forms carry no wipers. The fixture sets the content roots that the loads rely on and empties
 * them afterwards.
 */
#include "WorldSurvey.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Texture.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "truck/Mirror.h"
#include "truck/Wipers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WiperContentTest : public ::testing::Test {
protected:
    WiperContentTest() { WorldSurvey::UseContentRoots(); }
    ~WiperContentTest() override { ContentRoots::Set({}); }

    // Null means either a failed load or a resource of another type. The failure is only recorded
    // here, so callers stop on null themselves.
    SceneObject* Load(const std::string& path)
    {
        std::string error;
        auto* root = dynamic_cast<SceneObject*>(Resources::Load(path, error));
        EXPECT_NE(root, nullptr) << path << ": " << error;
        return root;
    }

    Engine engine;
};

TEST_F(WiperContentTest, EveryRoadTruckSweepsTwoArmsAndShowsRainOnItsGlass)
{
    // The path belongs to the Wipers class and not to a truck, so loading it once is enough.
    ASSERT_NE(Load(Wipers::MaskingPath), nullptr);
    for (const Json& row : WorldSurvey::Get().trucks["trucks"]) {
        const std::string id = std::to_string(row["id"].get<int>());
        SceneObject* truck = Load("Trucks/truck" + id);
        ASSERT_NE(truck, nullptr);
        const auto* wipers = truck->GetComponent<Wipers>();
        ASSERT_NE(wipers, nullptr) << id;
        ASSERT_EQ(wipers->wipers.size(), 2u) << id;
        for (const Ref<SceneObject>& arm : wipers->wipers) {
            ASSERT_TRUE(arm) << id;
            // The mesh may sit on an object below the arm.
            EXPECT_NE(arm->GetComponentInChildren<MeshRenderer>(), nullptr) << id << ": an arm to see";
        }
        // A looping sweep that ends where it starts, so the arm rests at the clip's start.
        const AnimationClip& sweep = wipers->wiperAnimation;
        EXPECT_TRUE(sweep.loop) << id;
        EXPECT_GT(sweep.length, 0) << id;
        // Exactly one track, so the keys of tracks[0] describe the whole sweep.
        ASSERT_EQ(sweep.tracks.size(), 1u) << id;
        const auto& keys = sweep.tracks[0].keys;
        // With equal values at both ends, two keys would leave the arm still. It takes a third
        // between them to swing out and back, as in 0, 90, 0.
        ASSERT_GE(keys.size(), 3u) << id;
        EXPECT_FLOAT_EQ(keys.front().value.z, keys.back().value.z) << id;
        // The last key falls on the clip's end, so the arm does not pause before the loop begins
        // again.
        EXPECT_FLOAT_EQ(keys.back().time, sweep.length) << id;

        for (const Ref<ParticleEmitter>& effect : {wipers->rainDrips, wipers->spashes_A, wipers->spashes_B}) {
            ASSERT_TRUE(effect) << id;
            // The effects must wait until it rains, and so must the sound below.
            EXPECT_FALSE(effect->playOnAwake) << id;
        }
        ASSERT_TRUE(wipers->rainAudio) << id;
        EXPECT_TRUE(wipers->rainAudio->loop) << id;
        EXPECT_TRUE(wipers->rainAudio->clip) << id << ": the rain on the glass";
        EXPECT_FALSE(wipers->rainAudio->playOnAwake) << id;
    }
}

TEST_F(WiperContentTest, EveryRoadTrucksMirrorsShowThePlainPictureFromOutside)
{
    for (const Json& row : WorldSurvey::Get().trucks["trucks"]) {
        const std::string id = std::to_string(row["id"].get<int>());
        SceneObject* truck = Load("Trucks/truck" + id);
        ASSERT_NE(truck, nullptr);
        for (const char* side : {"Lights/MirrorL", "Lights/MirrorR"}) {
            // A missing mirror becomes null here, so the assertion below can name the truck and
            // the side instead of the test crashing on Owner.
            const SceneObject* mirror = truck->transform().Find(side) ? &truck->transform().Find(side)->Owner() : nullptr;
            ASSERT_NE(mirror, nullptr) << id << ": " << side;
            const auto* surface = mirror->GetComponent<Mirror>();
            ASSERT_NE(surface, nullptr) << id << ": " << side;
            ASSERT_TRUE(surface->exterior) << id << ": " << side;
            EXPECT_GT(surface->exterior->Width(), 0) << id;
            const auto* renderer = mirror->GetComponent<MeshRenderer>();
            ASSERT_NE(renderer, nullptr) << id << ": " << side;
            // The material is checked first because the next line reads its texture.
            ASSERT_TRUE(renderer->SharedMaterial()) << id;
            EXPECT_TRUE(renderer->SharedMaterial()->mainTexture) << id << ": outside picture on from the start";
        }
    }
}

TEST_F(WiperContentTest, OnlyTheRoadTruckHasWipers)
{
    // Truck 0 stands in for the others of each form.
    for (const char* folder : {"Trucks_Garage/truck0", "Trucks_Multiplayer/truck0"}) {
        SceneObject* truck = Load(folder);
        ASSERT_NE(truck, nullptr);
        // Searches the whole tree, so wipers left on a child object are found too.
        EXPECT_EQ(truck->GetComponentInChildren<Wipers>(true), nullptr) << folder;
    }
}

} // namespace
