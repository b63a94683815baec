// The truck's lamps, signals and horn end to end, headless on the game's own content: the game's
// keys, through its bindings, on the generated truck and trailer.
#include "tests/career/DriveLoopFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/Projector.h"
#include "platform/resources/Resources.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleLight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Lit(const VehicleLight& lamp) { return !lamp.flares.empty() && lamp.flares[0] && lamp.flares[0]->ActiveSelf(); }

bool AllLit(const std::vector<Ref<VehicleLight>>& lamps)
{
    for (const Ref<VehicleLight>& lamp : lamps) {
        if (!lamp || !Lit(*lamp)) return false;
    }
    return !lamps.empty();
}

bool AllDark(const std::vector<Ref<VehicleLight>>& lamps)
{
    for (const Ref<VehicleLight>& lamp : lamps) {
        if (lamp && Lit(*lamp)) return false;
    }
    return true;
}

// Lit and dark as seen over a stretch of frames.
struct Seen {
    bool lit = false;
    bool dark = false;
    void Look(bool now) { (now ? lit : dark) = true; }
    bool Blinked() const { return lit && dark; }
};

class TruckLampsDriveTest : public DriveLoopTest {
protected:
    void Tap(const char* key)
    {
        In(0).Press(key);
        In(0.05).Release(key);
        RunFor(0.15f);
    }

    // The job trailer of the game's content, coupled at the hitch.
    Trailer& CoupleTrailer(Vehicle& truck)
    {
        const SceneObject* source = Resources::Load<SceneObject>("Trailers/trailer0");
        EXPECT_NE(source, nullptr);
        const Transform& frame = truck.trailer_attach->transform();
        SceneObject* copy = Instantiate(*source, frame.Position(), truck.transform().Rotation());
        Trailer* trailer = copy ? copy->GetComponent<Trailer>() : nullptr;
        EXPECT_NE(trailer, nullptr);
        truck.trailer = copy;
        truck.AttachTrailer();
        return *trailer;
    }
};

TEST_F(TruckLampsDriveTest, KeysSwitchBeamsSignalHazardsSoundTheHornAndLightTheBrakeLamps)
{
    MainGameplay& main = StartDrive();
    ASSERT_TRUE(main.vehicle);
    Vehicle& truck = *main.vehicle;
    RunFor(0.6f);
    ASSERT_TRUE(main.engine_on);

    // L twice: dipped, then main beams, and the pool of light ahead.
    Tap("l");
    Tap("l");
    EXPECT_EQ(truck.headlight_phase, 2);
    EXPECT_TRUE(AllLit(truck.high_beam));
    EXPECT_TRUE(AllLit(truck.low_beam));
    const Projector* projector = truck.projection_light->GetComponent<Projector>();
    ASSERT_NE(projector, nullptr);
    EXPECT_TRUE(projector->Enabled());
    EXPECT_FLOAT_EQ(projector->farClipPlane, 60);
    EXPECT_TRUE(main.headlights_high->ActiveSelf());

    // E: the right signal blinks; a turn past 90 degrees cancels it by itself.
    Tap("e");
    ASSERT_TRUE(truck.rightBlinkers);
    EXPECT_TRUE(truck.sound_blink->IsPlaying());
    Seen right;
    const Vector3 at = truck.transform().Position();
    const float heading = truck.transform().EulerAngles().y;
    for (int step = 1; step <= 32; ++step) {
        Teleport(truck, at, Quaternion::FromEuler(0, heading + 3.0f * step, 0));
        RunFrame();
        right.Look(AllLit(truck.blinkers_right));
        EXPECT_TRUE(AllDark(truck.blinkers_left));
    }
    const float turned = Clock::Time();
    while (truck.rightBlinkers && Clock::Time() < turned + 3) {
        RunFrame();
        right.Look(AllLit(truck.blinkers_right));
    }
    EXPECT_TRUE(right.Blinked());
    EXPECT_FALSE(truck.rightBlinkers) << "cancelled by itself";
    EXPECT_LT(Clock::Time() - turned, 1.0f);
    EXPECT_FALSE(truck.sound_blink->IsPlaying());
    EXPECT_TRUE(AllDark(truck.blinkers_right));

    // F: the hazards blink on the truck and on the coupled trailer, both sides together.
    Trailer& trailer = CoupleTrailer(truck);
    EXPECT_TRUE(Lit(*trailer.pozitii_spate)) << "the markers of a trailer coupled with the headlights on";
    Tap("f");
    ASSERT_TRUE(truck.hazards);
    Seen truckLamps, trailerLamps, button;
    for (float until = Clock::Time() + 2.2f; Clock::Time() < until;) {
        RunFrame();
        const bool both = AllLit(truck.blinkers_left) && AllLit(truck.blinkers_right);
        EXPECT_TRUE(both || (AllDark(truck.blinkers_left) && AllDark(truck.blinkers_right)));
        truckLamps.Look(both);
        trailerLamps.Look(Lit(*trailer.blinkers_left) && Lit(*trailer.blinkers_right));
        button.Look(main.hazards->color == main.color_red);
    }
    EXPECT_TRUE(truckLamps.Blinked());
    EXPECT_TRUE(trailerLamps.Blinked());
    EXPECT_TRUE(button.Blinked()) << "the HUD's hazard button flashes red with them";
    Tap("f");
    EXPECT_FALSE(truck.hazards);

    // H held: the horn's loop sounds until it is let go.
    In(0).Press("h");
    RunFor(0.5f);
    EXPECT_TRUE(truck.sound_horn->IsPlaying());
    In(0).Release("h");
    RunFor(0.1f);
    EXPECT_FALSE(truck.sound_horn->IsPlaying());

    // S: the brake lamps of truck and trailer while the key brake is held.
    In(0).Press("s");
    RunFor(0.2f);
    EXPECT_TRUE(AllLit(truck.stops));
    EXPECT_TRUE(Lit(*trailer.stops));
    In(0).Release("s");
    RunFor(0.1f);
    EXPECT_TRUE(AllDark(truck.stops));
    EXPECT_FALSE(Lit(*trailer.stops));
}

} // namespace
