/*
 * Loads the truck and trailer templates by the ids in the survey's tables and checks the sound
 * clips and audio sources they refer to. Some tests look only at whether the references are filled
 * and how the sources are set; others read the samples to see that a loop's last sample leads
 * smoothly into its first. The last test loads no template and measures the generated sound files
 * on disk. The fixture sets the content roots first, since each template load goes through them.
 */
#include "WorldSurvey.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "truck/SoundController.h"
#include "truck/Vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The content roots are set through static calls and not kept in the fixture, so the destructor
// sets them back to empty and the next test does not inherit them.
class TruckSoundsContentTest : public ::testing::Test {
protected:
    TruckSoundsContentTest() { WorldSurvey::UseContentRoots(); }
    ~TruckSoundsContentTest() override { ContentRoots::Set({}); }

    // The cast gives null both for a failed load and for a resource that is no SceneObject. The
    // expectation records the failure but does not stop the test, so callers check the pointer
    // before they use it.
    SceneObject* Load(const std::string& path)
    {
        std::string error;
        auto* root = dynamic_cast<SceneObject*>(Resources::Load(path, error));
        EXPECT_NE(root, nullptr) << path << ": " << error;
        return root;
    }

    // Pairs each clip with its field name so that a failure can say which one is wrong. Unset
    // clips stay in the list as null, and callers have to test for that.
    static std::vector<std::pair<const char*, const AudioClip*>> Loops(const SoundController& sounds)
    {
        return {{"engineThrottle", sounds.engineThrottle.Get()},   {"engineNoThrottle", sounds.engineNoThrottle.Get()},
                {"startEngine", sounds.startEngine.Get()},         {"transmission", sounds.transmission.Get()},
                {"brakeNoise", sounds.brakeNoise.Get()},           {"skid", sounds.skid.Get()},
                {"wind", sounds.wind.Get()},                       {"rollingNoiseGrass", sounds.rollingNoiseGrass.Get()},
                {"rollingNoiseSand", sounds.rollingNoiseSand.Get()}, {"rollingNoiseOffroad", sounds.rollingNoiseOffroad.Get()},
                {"scrapeNoise", sounds.scrapeNoise.Get()}};
    }

    Engine engine;
};

TEST_F(TruckSoundsContentTest, EveryRoadTruckCarriesItsSoundsAndItsEngineSwitchSounds)
{
    for (const Json& row : WorldSurvey::Get().trucks["trucks"]) {
        const std::string path = "Trucks/truck" + std::to_string(row["id"].get<int>());
        SceneObject* truck = Load(path);
        ASSERT_NE(truck, nullptr);
        const auto* sounds = truck->GetComponent<SoundController>();
        ASSERT_NE(sounds, nullptr) << path;
        for (auto [field, clip] : Loops(*sounds)) EXPECT_NE(clip, nullptr) << path << ": " << field;
        // These clips stand apart from Loops, whose entries must also pass the join test further
        // down.
        for (const Ref<AudioClip>* shot : {&sounds->crashHiSpeed, &sounds->crashLowSpeed, &sounds->ABSTrigger, &sounds->shiftTrigger})
            EXPECT_TRUE(*shot) << path;
        EXPECT_TRUE(sounds->enginePosition) << path;
        EXPECT_DOUBLE_EQ(sounds->slipVelocityScale, 5.0) << path;
        const auto* vehicle = truck->GetComponent<Vehicle>();
        ASSERT_NE(vehicle, nullptr);
        for (const Ref<AudioSource>* sound : {&vehicle->start_engine, &vehicle->stop_engine}) {
            // Stops here on an unset source, because the next two lines reach through it.
            ASSERT_TRUE(*sound) << path;
            EXPECT_TRUE((*sound)->clip) << path;
            // An engine switch sound has to wait for the switch, not start along with the truck.
            EXPECT_FALSE((*sound)->playOnAwake) << path;
        }
    }
}

TEST_F(TruckSoundsContentTest, EveryTrailerHearsItsTyresWindAndCrashesButHasNoEngine)
{
    for (const Json& row : WorldSurvey::Get().trailers["trailers"]) {
        const std::string path = "Trailers/trailer" + std::to_string(row["id"].get<int>());
        SceneObject* trailer = Load(path);
        ASSERT_NE(trailer, nullptr);
        const auto* sounds = trailer->GetComponent<SoundController>();
        ASSERT_NE(sounds, nullptr) << path;
        for (const Ref<AudioClip>* clip : {&sounds->skid, &sounds->wind, &sounds->crashHiSpeed, &sounds->crashLowSpeed, &sounds->scrapeNoise})
            EXPECT_TRUE(*clip) << path;
        // Trailers carry the same component type as trucks, so an empty throttle clip is what
        // marks the missing engine here.
        EXPECT_FALSE(sounds->engineThrottle) << path;
    }
}

TEST_F(TruckSoundsContentTest, EachLoopJoinsItsEndToItsStartWithoutAClick)
{
    SceneObject* truck = Load("Trucks/truck0");
    ASSERT_NE(truck, nullptr);
    for (auto [field, clip] : Loops(*truck->GetComponent<SoundController>())) {
        ASSERT_NE(clip, nullptr) << field;
        // With a single channel, neighbouring samples are neighbours in time, which the step
        // measurement below depends on.
        ASSERT_EQ(clip->Channels(), 1) << field;
        const std::vector<float>& s = clip->Samples();
        // Enough samples for a percentile to mean something, and it guarantees that front and back
        // exist.
        ASSERT_GT(s.size(), 1000u) << field;
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The step at the 99th percentile: 1001 samples give 1000 steps, and index 990 leaves only
        // the nine largest above it. Taking the maximum instead would let one sharp step inside
        // the clip excuse an equally sharp join.
        const float usual = steps[steps.size() * 99 / 100];
        // A loop goes from its last sample straight to its first, so this difference is the step
        // heard at each repeat.
        const float join = std::abs(s.front() - s.back());
        EXPECT_LE(join, usual) << field << ": the join steps " << join << ", 99 in 100 steps inside stay under " << usual;
    }
}

TEST_F(TruckSoundsContentTest, EveryRoadTruckLoopsItsIndicatorReverseBeeperAndHornSeamlessly)
{
    for (const Json& row : WorldSurvey::Get().trucks["trucks"]) {
        const std::string path = "Trucks/truck" + std::to_string(row["id"].get<int>());
        SceneObject* truck = Load(path);
        ASSERT_NE(truck, nullptr);
        const auto* vehicle = truck->GetComponent<Vehicle>();
        ASSERT_NE(vehicle, nullptr) << path;
        for (const Ref<AudioSource>* loop : {&vehicle->sound_blink, &vehicle->sound_reverse, &vehicle->sound_horn}) {
            ASSERT_TRUE(*loop) << path;
            ASSERT_TRUE((*loop)->clip) << path;
            EXPECT_TRUE((*loop)->loop) << path;
            EXPECT_FALSE((*loop)->playOnAwake) << path;
        }
    }
    const auto* vehicle = Load("Trucks/truck0")->GetComponent<Vehicle>();
    // The horn is left out here: it must loop like the others, but it is not held to the one
    // second length.
    for (const Ref<AudioSource>* loop : {&vehicle->sound_blink, &vehicle->sound_reverse}) {
        const std::vector<float>& s = (*loop)->clip->Samples();
        ASSERT_EQ(s.size(), 22050u) << "a second, one blink cycle";
        float largest = 0;
        // The limit is the largest step inside the clip, looser than the percentile used for the
        // driving loops.
        for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << (*loop)->Owner().name << ": the join is no step of its own";
        EXPECT_LE(std::abs(s.back()), 0.05f) << (*loop)->Owner().name << ": it ends in quiet, as it starts";
    }
}

TEST_F(TruckSoundsContentTest, TheDrivingSoundsAreSmall)
{
    const std::filesystem::path folder = std::filesystem::path(GAME_GENERATED_CONTENT_DIR) / "resources/Sounds/truck";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    std::uintmax_t total = 0;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::uintmax_t size = entry.file_size();
        EXPECT_LE(size, 64u * 1024u) << entry.path().filename();
        total += size;
        ++files;
    }
    // An exact count, because an empty folder would pass both size limits.
    EXPECT_EQ(files, 17);
    // Tighter than the limit per file: 17 files of 64 KiB would come to 1088 KiB, so the average
    // has to stay under about 38 KiB.
    EXPECT_LE(total, 640u * 1024u) << "about half a megabyte for all the driving sounds";
}

} // namespace
