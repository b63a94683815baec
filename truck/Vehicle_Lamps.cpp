// The truck's lamps, indicators, horn, wipers and mirrors, and what of them room play announces.
#include "truck/Vehicle.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/render/Texture.h"
#include "platform/ui/Widget.h"
#include "truck/Mirror.h"
#include "truck/Trailer.h"
#include "truck/VehicleLight.h"
#include "truck/Wipers.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr int RoomPlay = 1;
// Hazards travel in the same SendStats argument as the indicator directions -1, 0 and 1, so their
// codes must stay clear of those.
constexpr int HazardsOffCode = 10;
constexpr int HazardsOnCode = 20;

struct Beam {
    float pitch;   // degrees down
    float farClip; // metres
};
constexpr Beam MainBeam{5, 60};
constexpr Beam DippedBeam{10, 35};

// Sets one bit per layer: {8, 12} gives 256 + 4096 = 4352. Layers must lie in 0..31, the width of
// the mask.
constexpr uint32_t LayerMask(std::initializer_list<int> layers)
{
    uint32_t mask = 0;
    for (int layer : layers) mask |= 1u << layer;
    return mask;
}
// What the projector leaves unlit before the headlights are first switched on, and after.
constexpr uint32_t UnlitBeforeHeadlights = LayerMask({8, 12, 16, 19});
constexpr uint32_t UnlitByHeadlights = LayerMask({8, 12, 26});

void Turn(const Ref<VehicleLight>& lamp, bool on)
{
    if (lamp) lamp->TurnLight(on);
}

void Turn(const std::vector<Ref<VehicleLight>>& lamps, bool on)
{
    for (const Ref<VehicleLight>& lamp : lamps) Turn(lamp, on);
}

// Safe to call every frame for a sound that should go on: Play is called only when the source is
// not playing, so the loop is not restarted.
void Loop(const Ref<AudioSource>& sound, bool on)
{
    if (!sound) return;
    if (on && !sound->IsPlaying()) sound->Play();
    if (!on) sound->Stop();
}

void Colour(const Ref<ui::Widget>& widget, Color color)
{
    if (widget) widget->color = color;
}

} // namespace

// ---- Headlights ----

void Vehicle::Headlights(int phase)
{
    Trailer* coupled = TrailerScript();
    // The phases build on each other: 2 adds the high beams to what 1 lit, and only 0 puts out the
    // low beams, the high beams and the trailer's lamps. They therefore fit the order 0, 1, 2, 0
    // that HeadlightSwitch steps through.
    if (phase == 2) {
        lights_state = true;
        AimProjector(MainBeam.pitch, MainBeam.farClip);
        Turn(high_beam, true);
        Turn(bullbar_lights, true);
        Turn(grill_lights, true);
        Turn(toprollbar_lights, true);
    } else if (phase == 1) {
        lights_state = true;
        AimProjector(DippedBeam.pitch, DippedBeam.farClip);
        Turn(low_beam, true);
        if (coupled) Turn(coupled->pozitii_spate, true);
        Turn(bullbar_lights, true);
        Turn(grill_lights, true);
        Turn(toprollbar_lights, false);
    } else if (phase == 0) {
        lights_state = false;
        if (Projector* projector = HeadlightProjector()) projector->SetEnabled(false);
        Turn(low_beam, false);
        Turn(high_beam, false);
        if (coupled) Turn(coupled->pozitii_spate, false);
        Turn(bullbar_lights, false);
        Turn(grill_lights, false);
        Turn(toprollbar_lights, false);
    }
    headlight_phase = phase;
    if (Level::multiplayer == RoomPlay) SendStats(StatsUnchanged, StatsUnchanged, phase, StatsUnchanged, StatsUnchanged);
}

int Vehicle::HeadlightSwitch()
{
    // Phase 2 wraps to (2 + 1) % 3 = 0, lights out. A stored phase outside 0..2 is left alone and
    // returned as it is.
    if (headlight_phase >= 0 && headlight_phase <= 2) Headlights((headlight_phase + 1) % 3);
    return headlight_phase;
}

Projector* Vehicle::HeadlightProjector() const
{
    return projection_light ? projection_light->GetComponent<Projector>() : nullptr;
}

void Vehicle::AimProjector(float pitch, float farClip)
{
    Projector* projector = HeadlightProjector();
    if (!projector) return;
    projector->SetEnabled(true);
    Transform& frame = projector->Owner().transform();
    // Only the pitch changes between beams; the projector's own yaw and roll are written back.
    const Vector3 euler = frame.LocalEulerAngles();
    frame.SetLocalEulerAngles({pitch, euler.y, euler.z});
    projector->farClipPlane = farClip;
    projector->ignoreLayers = UnlitByHeadlights;
}

void Vehicle::DarkenProjectorStart()
{
    if (Projector* projector = HeadlightProjector()) projector->ignoreLayers = UnlitBeforeHeadlights;
}

// ---- Brake and reversing lamps ----

void Vehicle::StopLights(bool on)
{
    Turn(stops, on);
    if (Trailer* coupled = TrailerScript()) Turn(coupled->stops, on);
    // The pad's brake calls this every frame: only a change travels.
    const int lit = on ? 1 : 0;
    // The lamps above are set on each call; this test holds back only the message.
    if (Level::multiplayer != RoomPlay || lit == stopLightsSent_) return;
    stopLightsSent_ = lit;
    SendStats(StatsUnchanged, StatsUnchanged, StatsUnchanged, lit, StatsUnchanged);
}

void Vehicle::RearLights(bool on)
{
    Turn(rear_lights, on);
    if (Trailer* coupled = TrailerScript()) Turn(coupled->rear_lights, on);
    Loop(sound_reverse, on);
    // Unlike StopLights, this sends on each call in room play, whether or not the state changed.
    if (Level::multiplayer == RoomPlay) SendStats(StatsUnchanged, StatsUnchanged, StatsUnchanged, StatsUnchanged, on ? 1 : 0);
}

// ---- Indicators and hazards ----

void Vehicle::TurnSignals(int dir)
{
    // Whatever the armed self-cancel was for, it is not for what is set now.
    reset_blinker = false;
    // TurnSignals and Hazards switch each other off, and the two switching flags keep that from
    // recursing. With hazards on, TurnSignals(-1) calls Hazards, which skips its own indicator
    // step, flips hazards to false and returns here to set the left side.
    if (hazards && !switchingHazards_) {
        switchingSignals_ = true;
        Hazards();
        switchingSignals_ = false;
        if (main) Colour(main->hazards, main->color_white);
    }
    const float yaw = transform().EulerAngles().y;
    if (dir == -1) {
        // Puts out the opposite side, which may have been caught lit; BlinkStep lights the chosen
        // side from then on.
        Blinkers(1, false);
        leftBlinkers = true;
        rightBlinkers = false;
        // The heading at the moment of signalling, from which BlinkStep measures the turn that
        // arms the self-cancel.
        y_blink_angles = yaw;
    } else if (dir == 0) {
        Blinkers(0, false);
    } else if (dir == 1) {
        Blinkers(-1, false);
        leftBlinkers = false;
        rightBlinkers = true;
        y_blink_angles = yaw;
    }
    // Direction 0 has cleared both flags through Blinkers, so the ticking stops here.
    Loop(sound_blink, leftBlinkers || rightBlinkers);
    if (Level::multiplayer == RoomPlay) SendStats(StatsUnchanged, dir, StatsUnchanged, StatsUnchanged, StatsUnchanged);
}

void Vehicle::Hazards()
{
    // Ends a running indicator first. In room play its 0 is sent before the hazard code, so the
    // hazard state is the last one announced.
    if ((leftBlinkers || rightBlinkers) && !switchingSignals_) {
        switchingHazards_ = true;
        TurnSignals(0);
        switchingHazards_ = false;
    }
    // This is a toggle: a second call undoes the first.
    hazards = !hazards;
    Loop(sound_blink, hazards);
    if (Level::multiplayer == RoomPlay)
        SendStats(StatsUnchanged, hazards ? HazardsOnCode : HazardsOffCode, StatsUnchanged, StatsUnchanged, StatsUnchanged);
}

void Vehicle::Blinkers(int dir, bool b)
{
    Trailer* coupled = TrailerScript();
    // The truck has a list of lamps per side and the trailer a single one; the member pointer
    // picks the trailer lamp that matches.
    const auto side = [&](const std::vector<Ref<VehicleLight>>& lamps, Ref<VehicleLight> Trailer::*trailerLamp, bool on) {
        Turn(lamps, on);
        if (coupled) Turn(coupled->*trailerLamp, on);
    };
    // For -1 and 1 only lamps and dashboard arrows change, not the leftBlinkers and rightBlinkers
    // flags, so the dark part of a blink does not end the signal. Direction 0 ignores b and clears
    // the flags too.
    if (dir == -1) {
        side(blinkers_left, &Trailer::blinkers_left, b);
        if (main) Colour(main->blink_left, b ? main->color_green : main->color_white);
    } else if (dir == 1) {
        side(blinkers_right, &Trailer::blinkers_right, b);
        if (main) Colour(main->blink_right, b ? main->color_green : main->color_white);
    } else if (dir == 0) {
        side(blinkers_left, &Trailer::blinkers_left, false);
        side(blinkers_right, &Trailer::blinkers_right, false);
        if (main) {
            Colour(main->blink_left, main->color_white);
            Colour(main->blink_right, main->color_white);
        }
        leftBlinkers = false;
        rightBlinkers = false;
    }
}

void Vehicle::HazardLights(bool on)
{
    Turn(blinkers_left, on);
    Turn(blinkers_right, on);
    if (Trailer* coupled = TrailerScript()) {
        Turn(coupled->blinkers_left, on);
        Turn(coupled->blinkers_right, on);
    }
    if (main) Colour(main->hazards, on ? main->color_red : main->color_white);
}

void Vehicle::BlinkStep()
{
    const float t = Clock::Time();
    // Each cycle starts dark and is lit from BlinkDark until BlinkCycle has passed. The restart
    // comes at the end of the step, so the step that reaches BlinkCycle still counts as lit.
    const bool lit = t - last_update_blinkers >= BlinkDark;
    const bool signalling = leftBlinkers || rightBlinkers;
    if (hazards) {
        HazardLights(signalling ? false : lit);
    } else if (signalling) {
        // The shortest way round is measured: from 350 to 10 degrees is 20, not 340. The absolute
        // value lets a turn to either side count.
        const float turned = std::fabs(Math::DeltaAngle(transform().EulerAngles().y, y_blink_angles));
        // Arms once per signal, so blinker_time_off keeps the moment the turn was passed. The
        // indicator keeps blinking here; this step does not cancel it.
        if (!reset_blinker && turned > SelfCancelTurn) {
            reset_blinker = true;
            blinker_time_off = t;
        }
        Blinkers(leftBlinkers ? -1 : 1, lit);
    } else {
        // Repeated while nothing blinks, so lamps that were lit when the hazards were switched off
        // go dark.
        HazardLights(false);
    }
    if (t - last_update_blinkers >= BlinkCycle) last_update_blinkers = t;
}

// ---- Horn, wipers, mirrors ----

void Vehicle::Horn(bool on)
{
    Loop(sound_horn, on);
    // Sent in every multiplayer mode other than 0, where the lamps above send only in room play.
    if (Level::multiplayer != 0) SendStats(on ? 1 : 0, StatsUnchanged, StatsUnchanged, StatsUnchanged, StatsUnchanged);
}

void Vehicle::WiperSwitch()
{
    // Steps 0, 1, 2 and back to 0; any other value is left untouched.
    if (!wipers || wipers->wipering < 0 || wipers->wipering > 2) return;
    wipers->wipering = (wipers->wipering + 1) % 3;
}

void Vehicle::GiveMirrorsTargets()
{
    const Ref<Camera>* cameras[] = {&RearCamL, &RearCamR};
    for (size_t side = 0; side < 2; ++side) {
        Camera* camera = cameras[side]->Get();
        if (!camera) continue;
        // An existing target is kept, so repeated calls create no second texture and a mirror
        // keeps the picture it already has.
        if (!camera->targetTexture) camera->targetTexture = Texture::Create(MirrorTextureWidth, MirrorTextureHeight);
        // The left mirror first, as the cameras: from the cab each shows its camera's picture.
        Mirror* mirror = side < mirrors.size() ? mirrors[side].Get() : nullptr;
        if (mirror && !mirror->interior) mirror->interior = camera->targetTexture;
    }
}

void Vehicle::SwitchMirrors(bool on)
{
    const bool allowed = Level::GetRenderMirrors() == 1;
    // Targets are given before the cameras are enabled, so that none is switched on without a
    // texture to draw into.
    if (allowed && on) GiveMirrorsTargets();
    for (const Ref<Camera>* camera : {&RearCamL, &RearCamR}) {
        // With mirrors turned off in the settings the cameras are disabled even when on is true,
        // and the mirrors themselves are left as they are.
        if (*camera) (*camera)->SetEnabled(allowed && on);
    }
    if (!allowed) return;
    for (const Ref<Mirror>& mirror : mirrors) {
        if (mirror) mirror->SwitchMirrors(on);
    }
}

// ---- Room play ----

void Vehicle::SendStats(int horn, int blinkers, int headlights, int stoplights, int rearlights) const
{
    // The observer is told even when there is no room to send to. Callers pass StatsUnchanged for
    // whatever they did not change.
    if (statsSendObserver) statsSendObserver(horn, blinkers, headlights, stoplights, rearlights);
    if (Gameplay_GPGS* room = main ? main->multiplayer_gpgs.Get() : nullptr)
        room->SendVehicleStats(horn, blinkers, headlights, stoplights, rearlights);
}
