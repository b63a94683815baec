// The roadside props as the game's own content places them, in a running drive on a city map:
// the lamps read the drive's sky, the police car's beacon turns, the park has its birds and the
// rain brings lightning and thunder.
#include "tests/career/DriveLoopFixture.h"

#include "platform/audio/AudioClip.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/QualitySettings.h"
#include "platform/sky/SkyController.h"
#include "traffic/BeaconLight.h"
#include "traffic/BirdsBehaviour.h"
#include "traffic/Lightning.h"
#include "traffic/StreetLight.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RoadsidePropsDriveTest : public DriveLoopTest {
protected:
    // On a tier that loads the maps' detail layers, where the lamps and the park stand.
    void SetUp() override
    {
        Level::SetDeviceRange(3);
        main_ = &StartDrive();
        RunFor(1);
    }

    MainGameplay* main_ = nullptr;
};

TEST_F(RoadsidePropsDriveTest, TheCitysLampsLightUpAtNightFromTheDrivesSky)
{
    const std::vector<StreetLight*> lamps = SceneObject::FindAll<StreetLight>();
    ASSERT_GE(lamps.size(), 10u);
    for (const StreetLight* lamp : lamps) {
        EXPECT_EQ(lamp->main.Get(), main_);
        ASSERT_EQ(lamp->halos.size(), 1u);
        ASSERT_TRUE(lamp->halos[0]);
        EXPECT_EQ(lamp->halos[0]->Parent(), &lamp->Owner()) << "its own halo, not the template's";
    }
    main_->sky_script->SetHour(22);
    RunFor(10.2f);
    for (const StreetLight* lamp : lamps) EXPECT_TRUE(lamp->halos[0]->ActiveSelf());
    main_->sky_script->SetHour(12);
    RunFor(10.2f);
    for (const StreetLight* lamp : lamps) EXPECT_FALSE(lamp->halos[0]->ActiveSelf());
}

TEST_F(RoadsidePropsDriveTest, ThePoliceCarsBeaconTurnsAndTheParkHasBirdsAtTheBetterTiers)
{
    const std::vector<BeaconLight*> beacons = SceneObject::FindAll<BeaconLight>();
    ASSERT_EQ(beacons.size(), 1u);
    ASSERT_TRUE(beacons[0]->reflektor);
    ASSERT_TRUE(beacons[0]->projector);
    const Quaternion before = beacons[0]->reflektor->transform().LocalRotation();
    RunFor(0.1f);
    EXPECT_GT(Quaternion::Angle(before, beacons[0]->reflektor->transform().LocalRotation()), 20);
    EXPECT_TRUE(beacons[0]->projector->ActiveSelf());

    const std::vector<BirdsBehaviour*> parks = SceneObject::FindAll<BirdsBehaviour>();
    ASSERT_EQ(parks.size(), 1u);
    ASSERT_TRUE(parks[0]->birdsTemplate);
    EXPECT_GT(BirdsBehaviour::FlightSeconds(*parks[0]->birdsTemplate), 0);
    EXPECT_EQ(parks[0]->Enabled(), QualitySettings::Level() > BirdsBehaviour::HighestLevelWithoutBirds);
}

TEST_F(RoadsidePropsDriveTest, LightningFlashesOnlyWhileItRains)
{
    SceneObject* rain = main_->fx_rain.Get();
    ASSERT_NE(rain, nullptr);
    Lightning* lightning = rain->GetComponentInChildren<Lightning>(true);
    ASSERT_NE(lightning, nullptr);
    ASSERT_EQ(lightning->Thunder.size(), 3u);
    for (const Ref<AudioClip>& clip : lightning->Thunder) {
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->Length(), 2);
    }
    ASSERT_TRUE(lightning->lightning);

    main_->WeatherClear();
    RunFor(31);
    EXPECT_FALSE(lightning->lightning->ActiveInHierarchy()) << "no storm in the sun";

    main_->WeatherRain();
    ASSERT_TRUE(RunUntil(31, [&] { return lightning->lightning->ActiveInHierarchy(); })) << "no flash in 30 s of rain";
    // The rain dies away over a minute or two, and the storm with it.
    main_->WeatherClear();
    ASSERT_TRUE(RunUntil(200, [&] { return !rain->ActiveSelf(); })) << "the rain never stopped";
    EXPECT_FALSE(lightning->lightning->ActiveSelf()) << "no flash left lit for the next rain";
    EXPECT_EQ(main_->rain_system->emissionRate, 0);
}

} // namespace
