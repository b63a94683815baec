// The player's truck's lamps, indicators, horn, wipers and mirrors on the game's own truck and
// trailer templates, and what room play hears of them.
#include "tests/truck/TruckStateFixture.h"

#include "platform/engine/Clock.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/ui/Widget.h"
#include "truck/VehicleLight.h"
#include "truck/Wipers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Stats = std::array<int, 5>; // horn, blinkers, headlights, stoplights, rearlights
// Fills the fields that a message leaves alone. A left signal, for example, is sent as {U, -1, U,
// U, U}.
constexpr int U = Vehicle::StatsUnchanged;

// Reads the first flare alone. A lamp without flares is reported as a failure and then counted as
// dark.
bool Lit(const VehicleLight& lamp)
{
    // The templates' lamps are glow boxes: lit is the glow shown.
    EXPECT_FALSE(lamp.flares.empty()) << lamp.Owner().name;
    return !lamp.flares.empty() && lamp.flares[0] && lamp.flares[0]->ActiveSelf();
}

// 1 every lamp lit, 0 every lamp dark, -1 a mix.
int State(const std::vector<Ref<VehicleLight>>& lamps)
{
    // An empty group would otherwise pass unnoticed, since no lit lamp reads as 0.
    EXPECT_FALSE(lamps.empty());
    int lit = 0;
    for (const Ref<VehicleLight>& lamp : lamps) lit += Lit(*lamp) ? 1 : 0;
    return lit == 0 ? 0 : lit == static_cast<int>(lamps.size()) ? 1 : -1;
}

// The trailer has a single lamp per function, so a mix cannot occur here. A lamp that is not set
// reads as dark.
int State(const Ref<VehicleLight>& lamp) { return lamp && Lit(*lamp) ? 1 : 0; }

// Records every lamp and horn message the truck sends, so that tests can compare content and order
// as well as the lamps themselves.
class VehicleLampsTest : public TruckStateTest {
protected:
    void SetUp() override
    {
        // The base sets up first and the observer follows, so nothing sent during the set-up gets
        // into the list.
        TruckStateTest::SetUp();
        Vehicle::statsSendObserver = [this](int horn, int blinkers, int headlights, int stoplights, int rearlights) {
            sent_.push_back({horn, blinkers, headlights, stoplights, rearlights});
        };
    }
    void TearDown() override
    {
        // The observer is static and holds a pointer to this fixture, so it must be gone before
        // the fixture is. The clock scale is put back because one test stops the clock.
        Vehicle::statsSendObserver = nullptr;
        Clock::SetScale(1);
    }

    // The blinkers field of every send since the last look.
    std::vector<int> TakeBlinkerSends()
    {
        // Emptying the list at the end makes the next call see only what was sent since. On the
        // way, each message is checked for leaving horn and headlights alone.
        std::vector<int> codes;
        for (const Stats& stats : sent_) {
            EXPECT_EQ(stats[0], U);
            EXPECT_EQ(stats[2], U);
            codes.push_back(stats[1]);
        }
        sent_.clear();
        return codes;
    }

    // A cycle stamp that makes the blink step see exactly `seconds` passed (or the float just over).
    static float StampAgo(float seconds)
    {
        // Subtracting in float can round, so now - stamp may come out a hair below the wanted
        // span, and a lamp due at 0.65 s would still be dark. The loop moves the stamp down by one
        // float at a time until the difference is large enough.
        const float now = Clock::Time();
        float stamp = now - seconds;
        while (now - stamp < seconds) stamp = std::nextafter(stamp, -1e9f);
        return stamp;
    }

    // Turns the body at once and takes away its motion, so the physics does not turn it any
    // further from the wanted heading.
    void TurnTruckTo(float yaw)
    {
        truck().transform().SetRotation(Quaternion::FromEuler(0, yaw, 0));
        Still();
    }
    void Still()
    {
        if (RigidBody* body = truck().Owner().GetComponent<RigidBody>()) {
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
    }

    Color Arrow(const Ref<ui::Widget>& widget) const { return widget->color; }

    std::vector<Stats> sent_;
};

TEST_F(VehicleLampsTest, TheTemplateCarriesEveryLampItsSoundsAndTheProjectorAllOffAtTheStart)
{
    Vehicle& v = truck();
    for (const auto* lamps : {&v.stops, &v.blinkers_left, &v.blinkers_right, &v.low_beam, &v.high_beam, &v.rear_lights}) {
        ASSERT_EQ(lamps->size(), 2u);
        EXPECT_EQ(State(*lamps), 0);
    }
    ASSERT_TRUE(v.projection_light);
    const Projector* projector = v.projection_light->GetComponent<Projector>();
    ASSERT_NE(projector, nullptr);
    EXPECT_FALSE(projector->Enabled());
    // The template's mask is not the one in use later: as soon as the headlights are switched,
    // layers 16 and 19 leave it and 26 comes in.
    EXPECT_EQ(projector->ignoreLayers, (1u << 8) | (1u << 12) | (1u << 16) | (1u << 19));
    ASSERT_TRUE(v.sound_blink && v.sound_reverse && v.sound_horn);
    for (const AudioSource* loop : {v.sound_blink.Get(), v.sound_reverse.Get(), v.sound_horn.Get()}) {
        EXPECT_TRUE(loop->loop);
        EXPECT_NE(loop->clip, nullptr) << loop->Owner().name;
        EXPECT_FALSE(loop->IsPlaying());
    }
    EXPECT_FLOAT_EQ(v.sound_reverse->volume, Vehicle::ReverseBeeperVolume);
    ASSERT_TRUE(v.RearCamL && v.RearCamR);
    // Both mirror cameras start switched off, and SwitchMirrors is what turns them on.
    EXPECT_FALSE(v.RearCamL->Enabled());
    EXPECT_FALSE(v.RearCamR->Enabled());
    EXPECT_EQ(v.mirrors.size(), 2u);
    ASSERT_TRUE(v.wipers);
    EXPECT_EQ(v.wipers->wipering, 0);
    ASSERT_TRUE(main_->blink_left && main_->blink_right && main_->hazards);
}

TEST_F(VehicleLampsTest, IndicatorsAndHazardsKeepOneStateAndAnnounceEachChangeInOrder)
{
    // In this mode signal changes are sent, which makes their order visible to the test.
    Level::multiplayer = 1;
    Trailer& trailer = SpawnTrailer(true);
    Vehicle& v = truck();
    const Color green = main_->color_green, red = main_->color_red, white = main_->color_white;
    // Each row first reaches its starting state through before, whose messages are thrown away,
    // and then looks at the effect of call alone.
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> call;
        bool left, right, hazards, ticking;
        std::vector<int> sends;
        int leftLamps, rightLamps; // truck and trailer alike; -1 not looked at
        Color leftArrow, rightArrow, hazardButton;
    };
    // The codes are -1 left, 1 right, 0 signal off, 20 hazards on and 10 hazards off. Whatever was
    // on is ended and announced first: hazards over a left signal send 0 and then 20, and a right
    // signal over hazards sends 10 and then 1. In that last case the right lamps stay lit from the
    // hazards while the left ones go dark.
    const std::vector<Case> cases = {
        {"right on, then left", [&] { v.TurnSignals(1); v.Blinkers(1, true); }, [&] { v.TurnSignals(-1); },
         true, false, false, true, {-1}, 0, 0, white, white, white},
        {"left, then off", [&] { v.TurnSignals(-1); v.Blinkers(-1, true); }, [&] { v.TurnSignals(0); },
         false, false, false, false, {0}, 0, 0, white, white, white},
        {"hazards while left is on", [&] { v.TurnSignals(-1); v.Blinkers(-1, true); }, [&] { v.Hazards(); },
         false, false, true, true, {0, 20}, 0, 0, white, white, white},
        {"a signal while hazards are on", [&] { v.Hazards(); v.HazardLights(true); }, [&] { v.TurnSignals(1); },
         false, true, false, true, {10, 1}, 0, 1, white, white, white},
        {"hazards off", [&] { v.Hazards(); }, [&] { v.Hazards(); },
         false, false, false, false, {10}, -1, -1, white, white, white},
        {"a lit left side", [&] { v.TurnSignals(-1); }, [&] { v.Blinkers(-1, true); },
         true, false, false, true, {}, 1, 0, green, white, white},
        {"hazard lamps lit", [&] { v.Hazards(); }, [&] { v.HazardLights(true); },
         false, false, true, true, {}, 1, 1, white, white, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        sent_.clear();
        c.call();
        EXPECT_EQ(v.leftBlinkers, c.left);
        EXPECT_EQ(v.rightBlinkers, c.right);
        EXPECT_EQ(v.hazards, c.hazards);
        EXPECT_EQ(v.sound_blink->IsPlaying(), c.ticking);
        EXPECT_EQ(TakeBlinkerSends(), c.sends);
        if (c.leftLamps >= 0) {
            EXPECT_EQ(State(v.blinkers_left), c.leftLamps);
            EXPECT_EQ(State(trailer.blinkers_left), c.leftLamps);
        }
        if (c.rightLamps >= 0) {
            EXPECT_EQ(State(v.blinkers_right), c.rightLamps);
            EXPECT_EQ(State(trailer.blinkers_right), c.rightLamps);
        }
        EXPECT_EQ(Arrow(main_->blink_left), c.leftArrow);
        EXPECT_EQ(Arrow(main_->blink_right), c.rightArrow);
        EXPECT_EQ(Arrow(main_->hazards), c.hazardButton);
        // Back to no signal for the next case.
        if (v.hazards) v.Hazards();
        // Hazards toggles, which is why it is called above only while they are on. The call after
        // this one puts out lamps that a row lit by hand.
        v.TurnSignals(0);
        v.HazardLights(false);
    }
}

// Signals and hazards each switch the other off, so with both set the two methods could keep
// calling one another. The fields are written directly because the methods themselves never leave
// both on.
TEST_F(VehicleLampsTest, SignalAndHazardsBothSetSettleOnOneWithoutCallingEachOtherForever)
{
    Vehicle& v = truck();
    v.hazards = v.leftBlinkers = true;
    // Hazards were on, so the toggle ends them and the signal goes as well. TurnSignals below ends
    // both and then sets just the new side.
    v.Hazards();
    EXPECT_FALSE(v.hazards || v.leftBlinkers || v.rightBlinkers);
    v.hazards = v.leftBlinkers = true;
    v.TurnSignals(1);
    EXPECT_FALSE(v.hazards || v.leftBlinkers);
    EXPECT_TRUE(v.rightBlinkers);
}

// A cycle starts dark, the lamps come on at 0.65 s, and at 1 s the stamp moves to the present.
TEST_F(VehicleLampsTest, ALampIsDarkForTheFirst065SecondsOfEachCycleAndTheCycleRestartsAtOneSecond)
{
    Vehicle& v = truck();
    Trailer& trailer = SpawnTrailer(false); // a job's trailer waiting at the company follows too
    struct Case {
        float since;
        bool lit;
        bool newCycle;
    };
    // At exactly 1.0 the lamps are still lit in the step that restarts the cycle, and the dark
    // part begins with the next step. The edges 0.65 and 1.0 belong to the later state.
    const Case cases[] = {{0, false, false}, {0.64f, false, false}, {0.65f, true, false}, {0.99f, true, false}, {1.0f, true, true}};
    // On the second pass the right signal is still on, and Hazards takes over from it.
    for (bool hazards : {false, true}) {
        if (hazards) v.Hazards();
        else v.TurnSignals(1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(hazards ? "hazards " : "right signal ") + std::to_string(c.since));
            const float stamp = StampAgo(c.since);
            // The step is called directly, so the clock stands still around it and a new stamp
            // must equal the present time exactly.
            v.last_update_blinkers = stamp;
            v.BlinkStep();
            EXPECT_EQ(State(v.blinkers_right), c.lit ? 1 : 0);
            EXPECT_EQ(State(trailer.blinkers_right), c.lit ? 1 : 0);
            // The left side tells the two passes apart, since a right signal must never light it.
            EXPECT_EQ(State(v.blinkers_left), hazards && c.lit ? 1 : 0);
            EXPECT_EQ(v.last_update_blinkers, c.newCycle ? Clock::Time() : stamp);
        }
    }
}

TEST_F(VehicleLampsTest, NothingBlinksWhileTheClockStands)
{
    Vehicle& v = truck();
    v.Hazards();
    // Brings the blinking into the middle of a cycle before the clock is stopped.
    RunFor(0.3f);
    Clock::SetScale(0);
    const float stamp = v.last_update_blinkers;
    const int lamps = State(v.blinkers_left);
    // Enough frames for a full cycle at usual frame rates, so blinking that went by frames or real
    // time would be caught.
    for (int frame = 0; frame < 150; ++frame) {
        engine_->RunFrame();
        ASSERT_EQ(State(v.blinkers_left), lamps) << "frame " << frame;
        ASSERT_EQ(v.last_update_blinkers, stamp);
    }
}

// The turn is measured from the heading at which the signal was set. Past 75 degrees either way,
// one frame sets reset_blinker, and the signal goes out 0.8 s later.
TEST_F(VehicleLampsTest, ATurnPast75DegreesCancelsTheSignal08SecondsLater)
{
    Level::multiplayer = 1;
    Vehicle& v = truck();
    const float heading = v.transform().EulerAngles().y;
    struct Case {
        const char* what;
        float turn;
        bool newSignalAfterArming;
        bool cancelled;
    };
    const Case cases[] = {{"80 degrees", 80, false, true},
                          {"70 degrees", 70, false, false},
                          {"80 degrees the other way", -80, false, true},
                          {"a new signal after the arming", 80, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The truck goes back to the first heading before it signals, otherwise the turn of the
        // previous row would count too.
        TurnTruckTo(heading);
        v.TurnSignals(-1);
        TurnTruckTo(heading + c.turn);
        engine_->RunFrame();
        const float turnedAt = Clock::Time();
        EXPECT_EQ(v.reset_blinker, std::fabs(c.turn) > 75);
        // A new signal after the arming calls off the cancelling and measures from the turned
        // heading, so it is still on at the end.
        if (c.newSignalAfterArming) v.TurnSignals(1);
        // Drops the messages of the signals set above, which leaves only a possible cancellation
        // to be recorded.
        sent_.clear();
        while (Clock::Time() < turnedAt + 0.75f) engine_->RunFrame();
        // The checks at 0.75 s and 1.5 s lie on either side of the 0.8 s delay, with room for the
        // length of a frame.
        EXPECT_TRUE(v.leftBlinkers || v.rightBlinkers) << "still blinking";
        while (Clock::Time() < turnedAt + 1.5f) engine_->RunFrame();
        EXPECT_EQ(!(v.leftBlinkers || v.rightBlinkers), c.cancelled);
        EXPECT_EQ(TakeBlinkerSends(), c.cancelled ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_FALSE(v.reset_blinker && c.cancelled);
        v.TurnSignals(0);
    }
}

// HeadlightSwitch steps through 0, 1, 2 and back to 0, while Headlights goes straight to a phase.
// The steps build on each other, so their order is part of the test.
TEST_F(VehicleLampsTest, HeadlightPhasesSwitchBeamsMarkersPartLampsAndTheProjector)
{
    Vehicle& v = truck();
    Trailer& trailer = SpawnTrailer(true);
    // Fitted parts' lamps, as the tuning build links them.
    const auto partLamp = [this](const char* name) {
        SceneObject& lamp = SceneObject::Create(name);
        SceneObject& glow = SceneObject::Create(std::string(name) + " glow");
        // The glow starts hidden, so the part's lamp reads as dark until a headlight phase lights
        // it.
        glow.SetActive(false);
        VehicleLight& light = lamp.AddComponent<VehicleLight>();
        light.halo = light.has_flares = true;
        light.flares = {&glow};
        return Ref<VehicleLight>(&light);
    };
    v.bullbar_lights = partLamp("bullbar");
    v.grill_lights = partLamp("grill");
    v.toprollbar_lights = partLamp("toprollbar");
    Projector& projector = *v.projection_light->GetComponent<Projector>();
    // Only the pitch may change with the beam, so the yaw of the template is kept for comparison.
    const float yaw = projector.transform().LocalEulerAngles().y;
    const uint32_t headlightsMask = (1u << 8) | (1u << 12) | (1u << 26);

    struct Step {
        const char* what;
        std::function<void()> call;
        int phase;
        bool lightsState;
        int low, high, markers, bullbar, grill, toprollbar;
        bool projectorOn;
        float pitch, farClip;
    };
    // Phase 2 adds the main beam to what is already lit: coming from phase 1 the dipped beam and
    // the markers stay on, coming from 0 they stay dark. Bullbar and grill lamps burn in both
    // phases, the toprollbar only with main beam. Switching off disables the projector but leaves
    // its last pitch and range, here 5 and 60.
    const std::vector<Step> steps = {
        {"switch to dipped", [&] { EXPECT_EQ(v.HeadlightSwitch(), 1); }, 1, true, 1, 0, 1, 1, 1, 0, true, 10, 35},
        {"switch to main beam", [&] { EXPECT_EQ(v.HeadlightSwitch(), 2); }, 2, true, 1, 1, 1, 1, 1, 1, true, 5, 60},
        {"switch off", [&] { EXPECT_EQ(v.HeadlightSwitch(), 0); }, 0, false, 0, 0, 0, 0, 0, 0, false, 5, 60},
        {"main beam from off", [&] { v.Headlights(2); }, 2, true, 0, 1, 0, 1, 1, 1, true, 5, 60},
        {"main beam to off", [&] { v.Headlights(0); }, 0, false, 0, 0, 0, 0, 0, 0, false, 5, 60},
        {"dipped again", [&] { v.Headlights(1); }, 1, true, 1, 0, 1, 1, 1, 0, true, 10, 35},
        {"phase 5 changes no lamp", [&] { v.Headlights(5); }, 5, true, 1, 0, 1, 1, 1, 0, true, 10, 35},
        {"and the switch leaves it", [&] { EXPECT_EQ(v.HeadlightSwitch(), 5); }, 5, true, 1, 0, 1, 1, 1, 0, true, 10, 35},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.call();
        EXPECT_EQ(v.headlight_phase, s.phase);
        EXPECT_EQ(v.lights_state, s.lightsState);
        EXPECT_EQ(State(v.low_beam), s.low);
        EXPECT_EQ(State(v.high_beam), s.high);
        EXPECT_EQ(State(trailer.pozitii_spate), s.markers);
        EXPECT_EQ(State(v.bullbar_lights), s.bullbar);
        EXPECT_EQ(State(v.grill_lights), s.grill);
        EXPECT_EQ(State(v.toprollbar_lights), s.toprollbar);
        EXPECT_EQ(projector.Enabled(), s.projectorOn);
        // Angles are compared by their shortest difference, since the same pitch may be reported a
        // full turn apart.
        EXPECT_NEAR(Math::DeltaAngle(projector.transform().LocalEulerAngles().x, s.pitch), 0, 1e-3f);
        EXPECT_NEAR(Math::DeltaAngle(projector.transform().LocalEulerAngles().y, yaw), 0, 1e-3f);
        EXPECT_FLOAT_EQ(projector.farClipPlane, s.farClip);
        EXPECT_EQ(projector.ignoreLayers, headlightsMask);
    }
}

TEST_F(VehicleLampsTest, RoomPlayHearsLampsInOnlinePlayOnlyAndTheHornInEveryOnlineMode)
{
    Vehicle& v = truck();
    struct Operation {
        const char* what;
        std::function<void()> call;
        std::vector<Stats> sends;
        bool hornOnly;
    };
    // Each operation starts from what the one before left behind. The headlight switch sends 2
    // because the dipped beams are already on, and the hazards send the extra 0 because the left
    // signal is.
    const std::vector<Operation> operations = {
        {"dipped beams", [&] { v.Headlights(1); }, {{U, U, 1, U, U}}, false},
        {"headlight switch", [&] { v.HeadlightSwitch(); }, {{U, U, 2, U, U}}, false},
        {"brake on", [&] { v.StopLights(true); }, {{U, U, U, 1, U}}, false},
        {"brake held", [&] { v.StopLights(true); }, {}, false},
        {"brake off", [&] { v.StopLights(false); }, {{U, U, U, 0, U}}, false},
        {"reversing", [&] { v.RearLights(true); }, {{U, U, U, U, 1}}, false},
        {"forward", [&] { v.RearLights(false); }, {{U, U, U, U, 0}}, false},
        {"left", [&] { v.TurnSignals(-1); }, {{U, -1, U, U, U}}, false},
        {"hazards on over the left", [&] { v.Hazards(); }, {{U, 0, U, U, U}, {U, 20, U, U, U}}, false},
        {"hazards off", [&] { v.Hazards(); }, {{U, 10, U, U, U}}, false},
        {"horn on", [&] { v.Horn(true); }, {{1, U, U, U, U}}, true},
        {"horn off", [&] { v.Horn(false); }, {{0, U, U, U, U}}, true},
        {"wipers", [&] { v.WiperSwitch(); }, {}, false},
        {"mirrors", [&] { v.SwitchMirrors(true); }, {}, false},
    };
    // Mode 0 sends nothing, mode 1 sends everything in the table, and mode 2 sends the horn alone.
    for (int mode : {0, 1, 2}) {
        Level::multiplayer = mode;
        for (const Operation& operation : operations) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", " + operation.what);
            sent_.clear();
            operation.call();
            const bool heard = mode == 1 || (mode == 2 && operation.hornOnly);
            EXPECT_EQ(sent_, heard ? operation.sends : std::vector<Stats>{});
        }
        // Back to phase 0, so that the next mode goes through the same headlight steps from the
        // start.
        v.Headlights(0);
    }
}

TEST_F(VehicleLampsTest, APadBrakeHeldForSixtyFramesIsAnnouncedOnce)
{
    Level::multiplayer = 1;
    Vehicle& v = truck();
    // The drive loop with a pad attached calls this every frame from the brake axis.
    for (int frame = 0; frame < 60; ++frame) v.StopLights(true);
    // The first of these calls sends the release, and the other 59 find the brake already off and
    // send nothing.
    for (int frame = 0; frame < 60; ++frame) v.StopLights(false);
    EXPECT_EQ(sent_, (std::vector<Stats>{{U, U, U, 1, U}, {U, U, U, 0, U}}));
    EXPECT_EQ(State(v.stops), 0);
}

// The trailer's lamps follow through the truck's own methods, and the beeper sounds only as long
// as the truck reverses.
TEST_F(VehicleLampsTest, BrakeAndReversingLampsFollowOnTheTrailerWithTheBeeper)
{
    Vehicle& v = truck();
    Trailer& trailer = SpawnTrailer(true);
    v.StopLights(true);
    EXPECT_EQ(State(v.stops), 1);
    EXPECT_EQ(State(trailer.stops), 1);
    v.RearLights(true);
    EXPECT_EQ(State(v.rear_lights), 1);
    EXPECT_EQ(State(trailer.rear_lights), 1);
    EXPECT_TRUE(v.sound_reverse->IsPlaying());
    v.RearLights(false);
    v.StopLights(false);
    EXPECT_EQ(State(trailer.rear_lights), 0);
    EXPECT_EQ(State(trailer.stops), 0);
    EXPECT_FALSE(v.sound_reverse->IsPlaying());
}

TEST_F(VehicleLampsTest, WithoutATrailerOfItsOwnNoTrailerLampIsTouched)
{
    Vehicle& v = truck();
    Trailer& trailer = SpawnTrailer(false);
    // The link is cut by hand, so a trailer is present in the scene but does not belong to the
    // truck.
    v.trailer = nullptr;
    v.StopLights(true);
    v.RearLights(true);
    v.Headlights(1);
    v.Hazards();
    v.HazardLights(true);
    for (const Ref<VehicleLight>* lamp :
         {&trailer.stops, &trailer.rear_lights, &trailer.pozitii_spate, &trailer.blinkers_left, &trailer.blinkers_right})
        EXPECT_EQ(State(*lamp), 0) << (*lamp)->Owner().name;
    // The truck's own lamps still have to work without a trailer to pass the change on to.
    EXPECT_EQ(State(v.stops), 1);
    EXPECT_EQ(State(v.blinkers_left), 1);
}

TEST_F(VehicleLampsTest, HornWipersAndMirrors)
{
    Vehicle& v = truck();
    v.Horn(true);
    EXPECT_TRUE(v.sound_horn->IsPlaying());
    v.Horn(false);
    EXPECT_FALSE(v.sound_horn->IsPlaying());

    // The wipers start at 0 and go round through three modes, so the fourth press is back at 1.
    const int modes[] = {1, 2, 0, 1};
    for (int expected : modes) {
        v.WiperSwitch();
        EXPECT_EQ(v.wipers->wipering, expected);
    }
    v.wipers->wipering = 7;
    v.WiperSwitch();
    EXPECT_EQ(v.wipers->wipering, 7) << "an unknown mode stays";

    struct Case {
        int renderMirrors;
        bool on;
        bool camerasOn;
    };
    for (const Case& c : {Case{1, true, true}, Case{1, false, false}, Case{0, true, false}, Case{0, false, false}}) {
        SCOPED_TRACE("rendermirrors " + std::to_string(c.renderMirrors) + (c.on ? ", on" : ", off"));
        Level::SetRenderMirrors(c.renderMirrors);
        // Switched on beforehand, so that the rows which expect it off show a real change and not
        // just the starting state.
        v.RearCamL->SetEnabled(true);
        v.SwitchMirrors(c.on);
        // The cameras run only when the setting allows mirrors and they are asked for. Asking with
        // the setting at 0 turns them off.
        EXPECT_EQ(v.RearCamL->Enabled(), c.camerasOn);
        EXPECT_EQ(v.RearCamR->Enabled(), c.camerasOn);
        if (c.camerasOn) {
            EXPECT_NE(v.RearCamL->targetTexture, nullptr) << "never onto the screen";
            EXPECT_NE(v.RearCamR->targetTexture, nullptr);
        }
    }
}

} // namespace
