// The truck's sounds on a real drivetrain and, end to end, on the game's own content: a headless
// drive mixed into memory while W is held through the gears, then the engine stopped.
#include "tests/career/DriveLoopFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MemoryAudioOutput.h"
#include "platform/vehicle/Drivetrain.h"
#include "traffic/AI_Traffic.h"
#include "truck/SoundController.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(SoundControllerShiftTest, OneGearChangePlaysTheGearChangeSoundOnce)
{
    Engine engine;
    SceneObject& truck = SceneObject::Create("truck");
    auto& gearbox = truck.AddComponent<Drivetrain>();
    gearbox.automatic = false; // standing still, it would change down by itself
    auto& sounds = truck.AddComponent<SoundController>();
    auto shift = std::make_unique<AudioClip>("shift", 1, 8000, std::vector<float>(8000, 0.25f));
    sounds.shiftTrigger = shift.get();
    engine.RunFrame();
    ASSERT_EQ(sounds.drivetrain.Get(), &gearbox);
    gearbox.shiftSoundRequested = false; // whatever the first frame left

    ASSERT_TRUE(gearbox.ShiftTo(3));
    EXPECT_TRUE(gearbox.shiftSoundRequested);
    for (int step = 0; step < 40; ++step) sounds.OnPhysicsStep(); // the whole change and after
    EXPECT_EQ(sounds.shiftTriggerSource->OneShotCount(), 1u);
    EXPECT_FALSE(gearbox.shiftSoundRequested) << "the request is taken";
    EXPECT_TRUE(gearbox.shiftSoundPlayed);

    // Asked while the sounds are off, the change waits for them.
    sounds.playsounds = false;
    for (int step = 0; step < 60; ++step) gearbox.Step(0.02f, 0, 0, 0, 0, 0, 0); // the change ends
    ASSERT_TRUE(gearbox.ShiftTo(4));
    EXPECT_FALSE(gearbox.shiftSoundPlayed) << "a new change clears the mark";
    sounds.OnPhysicsStep();
    EXPECT_EQ(sounds.shiftTriggerSource->OneShotCount(), 1u);
    sounds.playsounds = true;
    sounds.OnPhysicsStep();
    EXPECT_EQ(sounds.shiftTriggerSource->OneShotCount(), 2u);
}

class SoundDriveTest : public DriveLoopTest {
protected:
    static double Rms(const std::vector<float>& samples, size_t from, size_t to)
    {
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
    }
};

TEST_F(SoundDriveTest, TheEngineIsHeardThroughTheGearsAndFallsSilentWhenStopped)
{
    MainGameplay& main = StartDrive();
    auto memory = std::make_unique<MemoryAudioOutput>(22050);
    MemoryAudioOutput& output = *memory;
    engine().Module<AudioSystem>().SetOutput(std::move(memory));
    // The scripted driver would meet the city's traffic head on.
    for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
        if (spawner) spawner->KillAllCars();
        if (spawner) spawner->SetEnabled(false);
    }
    ASSERT_TRUE(main.soundController) << "the drive links the truck's sounds";
    SoundController& sounds = *main.soundController;
    ASSERT_TRUE(sounds.engineThrottleSource && sounds.shiftTriggerSource);
    Drivetrain& gearbox = *sounds.drivetrain;

    // The drive starts its engine half a second in; a second later the engine sounds come on.
    ASSERT_TRUE(RunUntil(5, [&] { return main.doneOnce && main.engine_on && !main.ignited_engine; }));
    EXPECT_TRUE(sounds.playsounds);
    RunFor(0.5f);
    EXPECT_GT(sounds.engineNoThrottleSource->volume, 0.05f) << "idling";

    In(0).Press("w");
    struct Gear {
        int index;
        float minPitch, lastPitch, seconds;
    };
    std::vector<Gear> gears;
    size_t shiftSounds = 0, lastShots = sounds.shiftTriggerSource->OneShotCount();
    const float until = Clock::Time() + 60;
    // Until a second into the third change's gear.
    while (Clock::Time() < until && !(gears.size() >= 4 && gears.back().seconds > 1)) {
        RunFrame();
        const size_t shots = sounds.shiftTriggerSource->OneShotCount();
        if (shots > lastShots) ++shiftSounds;
        lastShots = shots;
        const float pitch = sounds.engineThrottleSource->pitch;
        if (gears.empty() || gears.back().index != gearbox.Gear()) gears.push_back({gearbox.Gear(), pitch, pitch, 0});
        Gear& now = gears.back();
        now.minPitch = std::min(now.minPitch, pitch);
        now.lastPitch = pitch;
        now.seconds += Clock::Delta();
    }
    const size_t heardTo = output.Samples().size();
    ASSERT_GE(gears.size(), 4u) << "W held reaches the fourth gear";
    EXPECT_EQ(gears[0].index, 2) << "pulls away in first";
    for (size_t g = 1; g < gears.size(); ++g) EXPECT_GT(gears[g].index, gears[g - 1].index) << "only up";
    // Each gear's pitch climbs with the rpm, and falls back with it at the next change.
    for (size_t g = 0; g + 1 < gears.size(); ++g) {
        EXPECT_GT(gears[g].lastPitch, gears[g].minPitch + 0.1f) << "gear " << gears[g].index;
        EXPECT_LT(gears[g + 1].minPitch, gears[g].lastPitch - 0.05f) << "into gear " << gears[g + 1].index;
    }
    EXPECT_EQ(shiftSounds, gears.size() - 1) << "one gear-change sound per change";
    EXPECT_GT(sounds.engineThrottleSource->volume, 0.2f) << "pulling";
    EXPECT_GT(sounds.windSource->volume, 0.0f);
    const double driving = Rms(output.Samples(), heardTo - 22050, heardTo);
    EXPECT_GT(driving, 0.02) << "the mix carries the engine";

    In(0).Release("w");
    main.StartStopEngine(false);
    EXPECT_FALSE(sounds.playsounds);
    RunFor(3);
    for (AudioSource* loop : {sounds.engineThrottleSource.Get(), sounds.engineNoThrottleSource.Get(),
                              sounds.transmissionSource.Get(), sounds.windSource.Get()})
        EXPECT_EQ(loop->volume, 0.0f) << loop->clip->Name();
    for (const Ref<AudioSource>& tyre : sounds.skidSource) EXPECT_EQ(tyre->volume, 0.0f);
    // The truck's own one-shots of the stop (its stop sound, the air brakes' hiss) run out; then
    // nothing is left to hear.
    Vehicle& truck = *main.vehicle;
    auto anyPlaying = [&] {
        for (const Ref<AudioSource>& shot : {truck.stop_engine, truck.sounds_air[0], truck.sounds_air[1]})
            if (shot && shot->IsPlaying()) return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(5, [&] { return !anyPlaying(); }));
    const size_t quietFrom = output.Samples().size();
    RunFor(0.5f);
    const size_t end = output.Samples().size();
    EXPECT_EQ(Rms(output.Samples(), quietFrom, end), 0.0) << "the stopped truck makes no sound";
    for (size_t i = heardTo; i < end; ++i) ASSERT_TRUE(std::isfinite(output.Samples()[i]));
}

} // namespace
