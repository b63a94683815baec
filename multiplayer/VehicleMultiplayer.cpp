/*
 * Shows another player's truck, driven by received records and not by physics. TakePose stores a
 * pose and sets up a leg; OnLateFrame glides the body along it, moves the map icon, shows the
 * name, turns the wheels and blinks. TakeStats hands a horn and lamp record to the lamp methods,
 * which also reach the coupled trailer. SetTuning stores the part ids and ApplyTuning mounts them
 * anew. OnCreate must run first, since it makes the materials, the icon and the wheel lists that
 * the rest works on.
 */
#include "multiplayer/VehicleMultiplayer.h"

#include "career/MainGameplay.h"
#include "career/Minimap.h"
#include "menus/NamePlatePart.h"
#include "multiplayer/MpGPSTruck.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/resources/Resources.h"
#include "platform/ui/FloatingLabel.h"
#include "truck/TuningCatalogue.h"
#include "truck/Vehicle.h"
#include "truck/VehicleFlags.h"
#include "truck/VehicleLight.h"
#include "truck/VehiclePaints.h"

#include <algorithm>
#include <limits>

REGISTER_COMPONENT(VehicleMultiplayer, FIELD(CenterOfMass), FIELD(trailer_attach), FIELD(hud_text_pos),
                   FIELD(projection_light), FIELD(stops), FIELD(blinkers_left), FIELD(blinkers_right), FIELD(low_beam),
                   FIELD(high_beam), FIELD(rear_lights), FIELD(sound_horn), FIELD(sound_engine), FIELD(cabin_renderer),
                   FIELD(door_renderer), FIELD(main_material), FIELD(framecover_material), FIELD(antenna_spawn),
                   FIELD(beacon_spawn), FIELD(bullbar_spawn), FIELD(exhaust_spawn), FIELD(grill_leds_spawn),
                   FIELD(nameplate_spawn), FIELD(top_rollbar_spawn), FIELD(framecover_spawn), FIELD(small_flag_spawn),
                   FIELD(big_flag_spawn), FIELD(wheel_pivots_f), FIELD(wheel_pivots_r))

namespace {

// The id for nothing fitted: MountPart and MountFlags then leave the place empty, while wheels and
// paint stay as they are.
constexpr int None = -1;
constexpr const char* NoPlate = "-1"; // what a sender without a plate announces
constexpr const char* NamePlateModel = "TuningParts/nameplate_0";
constexpr const char* SmallFlagModel = "TuningParts/small_flag_0";
constexpr const char* BigFlagModel = "TuningParts/big_flag_0";
constexpr const char* MinimapIcon = "gps_mp_truck";
constexpr int FlagPictureSlot = 1;       // the small flag's cloth
constexpr int FrontHalfTurnedPivots = 3; // pivots 0 and 2
constexpr int RearHalfTurnedPivots = 5;  // pivots 0, 2 and 4, as on the player's truck
constexpr float WheelDegreesPerSpeed = 5.0f;
constexpr float BlinkDark = 0.65f;  // of each blink cycle
constexpr float BlinkCycle = 1.0f;
constexpr float EngineVolume = 0.5f;
constexpr float HornMinDistance = 15.0f;
constexpr float MainBeamPitch = 5.0f, MainBeamReach = 50.0f;
constexpr float DippedPitch = 10.0f, DippedReach = 15.0f;

void SetLamps(const std::vector<Ref<VehicleLight>>& lamps, bool on)
{
    for (const Ref<VehicleLight>& lamp : lamps) {
        if (lamp) lamp->TurnLight(on);
    }
}

void SetLamp(const Ref<VehicleLight>& lamp, bool on)
{
    if (lamp) lamp->TurnLight(on);
}

// Takes the holder itself and empties it, so a second Remove does nothing.
void Remove(Ref<SceneObject>& part)
{
    if (!part) return;
    // Out of sight at once; the object itself goes at the end of the frame.
    part->SetActive(false);
    Destroy(part.Get());
    part.Reset();
}

// Goes down the whole tree, since setting one object's layer here does not set its children's.
void PutOnLayer(SceneObject& object, int layer)
{
    object.layer = layer;
    Transform& transform = object.transform();
    for (int i = 0; i < transform.ChildCount(); ++i) PutOnLayer(transform.GetChild(i)->Owner(), layer);
}

// Hangs the copy under the spawn, so that it rides with the truck, and starts it at the spawn's
// world pose. The result may be null.
SceneObject* MountAt(const SceneObject& model, Transform& spawn)
{
    SceneObject* part = Instantiate(model, spawn.Position(), spawn.Rotation(), &spawn);
    if (part) PutOnLayer(*part, VehicleMultiplayer::PartLayer);
    return part;
}

const SceneObject* LoadModel(const std::string& path)
{
    const auto* model = Resources::Load<SceneObject>(path);
    if (!model) Log::Warning("remote truck: no model '", path, "'; nothing mounted");
    return model;
}

// The big flag's mesh sits two levels below the part.
MeshRenderer* FlagMesh(const SceneObject& flag)
{
    const Transform* cloth = flag.transform().ChildCount() > 0 ? flag.transform().GetChild(0) : nullptr;
    const Transform* mesh = cloth && cloth->ChildCount() > 0 ? cloth->GetChild(0) : nullptr;
    return mesh ? mesh->Owner().GetComponent<MeshRenderer>() : nullptr;
}

// The left wheels (every second pivot from the first) are turned about so their rims face out.
bool IsHalfTurned(size_t pivot, int halfTurnedPivots) { return pivot % 2 == 0 && static_cast<int>(pivot) < halfTurnedPivots; }

void PaintMaterial(Material* material, Color c)
{
    if (!material) return;
    material->SetColor("_Color", c);
    material->SetColor("_SpecColor", c);
    material->SetColor("_DetailColor", c);
}

} // namespace

// ---- Creation ----

void VehicleMultiplayer::OnCreate()
{
    if (SceneObject* found = SceneObject::Find("Main")) main = found->GetComponent<MainGameplay>();
    Transform& body = Owner().transform();
    rigidbody = Owner().GetComponent<RigidBody>();
    if (rigidbody) {
        // Kinematic, so that the physics step does not move the body against the poses that Glide
        // sets.
        rigidbody->isKinematic = true;
        if (CenterOfMass) rigidbody->SetCenterOfMass(CenterOfMass->transform().LocalPosition());
    }
    // The first TakePose takes its leg's end from the syncPosition it finds, so these start at the
    // body's own pose.
    syncPosition = body.Position();
    syncRotation = body.Rotation();
    syncVelocity = Vector3{};
    if (sound_engine) {
        sound_engine->volume = EngineVolume;
        sound_engine->spatialBlend = 1;
    }
    if (sound_horn) {
        sound_horn->spatialBlend = 1;
        sound_horn->minDistance = HornMinDistance;
    }
    // The order down to ApplyTuning matters: the icon needs main, Paint colours the icon and the
    // copied materials, and MountWheels removes the wheels listed here.
    MakeMinimapIcon();
    // The wheel models that come with the template, until the tuning mounts its own.
    const auto firstDescendants = [](const std::vector<Ref<SceneObject>>& pivots) {
        // One entry per pivot, null where it has no child, so that an index means the same pivot
        // in both lists.
        std::vector<Ref<SceneObject>> wheels;
        for (const Ref<SceneObject>& pivot : pivots) {
            const bool has = pivot && pivot->transform().ChildCount() > 0;
            wheels.emplace_back(has ? &pivot->transform().GetChild(0)->Owner() : nullptr);
        }
        return wheels;
    };
    wheels_f = firstDescendants(wheel_pivots_f);
    wheels_r = firstDescendants(wheel_pivots_r);
    TakeOwnPaint();
    ApplyTuning();
    // Dark from the start; here rather than before the first frame, so that a lamp record
    // arriving in the frame of the spawn is not undone.
    Blinkers(0, false);
    // The Set forms change the lamps without the Report that Headlights, RearLights and StopLights
    // make.
    SetHeadlights(0);
    SetRearLights(0);
    SetStopLights(0);
}

void VehicleMultiplayer::MakeMinimapIcon()
{
    const auto* icon = Resources::Load<SceneObject>(MinimapIcon);
    if (!icon) {
        Log::Warning("remote truck: no minimap icon '", MinimapIcon, "'");
        return;
    }
    Transform* map = main && main->minimap ? &main->minimap->Owner().transform() : nullptr;
    my_minimap_icon = Instantiate(*icon, Vector3{}, Quaternion::Identity(), map);
}

// Every copy of the template shares its materials: a repaint must reach this truck alone.
void VehicleMultiplayer::TakeOwnPaint()
{
    // A template with no main_material lends the cabin's first one. The cover falls back on that
    // in turn but gets a copy of its own, so the two materials stay separate objects.
    if (!main_material && cabin_renderer && !cabin_renderer->materials.empty()) main_material = cabin_renderer->materials.front();
    if (main_material) m_main_material = std::make_shared<Material>(*main_material);
    const MaterialPtr& coverSource = framecover_material ? framecover_material : main_material;
    if (coverSource) m_framecover_material = std::make_shared<Material>(*coverSource);
    if (!m_main_material) return;
    for (const Ref<MeshRenderer>& renderer : {cabin_renderer, door_renderer}) {
        if (renderer) renderer->SetSharedMaterial(0, m_main_material);
    }
}

// ---- The late step ----

void VehicleMultiplayer::OnLateFrame()
{
    // Taken before Glide moves the body, so the name and the wheels go by where the truck stood
    // after the last step.
    const float distance = DistanceToPlayer();
    Glide(Clock::Delta());
    // The icon goes straight to the newest received position, while the body is still gliding
    // behind it.
    if (my_minimap_icon) my_minimap_icon->transform().SetPosition({syncPosition.x, MinimapHeight, syncPosition.z});
    ShowName(distance < LabelDistance && !MainGameplay::paused);
    if (distance < WheelDistance && syncSpeed > 0) TurnWheels();
    BlinkStep();
}

// Infinity fails both distance tests in OnLateFrame, so the name is hidden and the wheels rest.
float VehicleMultiplayer::DistanceToPlayer() const
{
    // During a truck change there is no local truck: as good as far away.
    if (!main || !main->vehicle) return std::numeric_limits<float>::infinity();
    return Vector3::Distance(Owner().transform().Position(), main->vehicle->Owner().transform().Position());
}

void VehicleMultiplayer::Glide(float delta)
{
    Transform& body = Owner().transform();
    // Made at the world origin, the truck's first leg would sweep it across the map.
    if (!placed_ && lastSynchronizationTime > 0) {
        // placedAt_ remembers which record placed the truck; while that one is still the newest,
        // the test below holds the truck where it stands.
        placed_ = true;
        placedAt_ = lastSynchronizationTime;
        PlaceAt(syncPosition, syncRotation);
        return;
    }
    // Its first leg led from the origin: the truck waits where it was put for the next record.
    if (lastSynchronizationTime == placedAt_) return;
    // Time since the last record, which TakePose set back to 0: with a syncDelay of 0.2, 0.05
    // seconds into the leg gives t = 0.25. When the next record is late, the clamp holds t at 1
    // and the truck waits at the end of its leg instead of driving on.
    syncTime += delta;
    // Two records in one frame leave a leg of no length: it is over at once.
    const float t = syncDelay > 0 ? std::clamp(syncTime / syncDelay, 0.0f, 1.0f) : 1.0f;
    body.SetPositionAndRotation(Vector3::Lerp(syncStartPosition, syncEndPosition, t),
                                Quaternion::Lerp(body.Rotation(), syncRotation, delta));
}

// A jump, not a drive: a kinematic body moved by its transform takes the move as its velocity, and
// the whole way from the origin in one step would fling whatever stands where it lands (the local
// truck at the start point). The trailer jumps with it to the hitch.
void VehicleMultiplayer::PlaceAt(Vector3 position, Quaternion rotation)
{
    if (rigidbody) rigidbody->Teleport(position, rotation);
    else Owner().transform().SetPositionAndRotation(position, rotation);
    if (!trailer || !trailer_attach) return;
    // Read after the truck's jump, to get the hitch at its new place; the trailer keeps its
    // rotation.
    const Vector3 hitch = trailer_attach->transform().Position();
    Transform& towed = trailer->Owner().transform();
    if (trailer->rigidbody) trailer->rigidbody->Teleport(hitch, towed.Rotation());
    else towed.SetPosition(hitch);
}

void VehicleMultiplayer::ShowName(bool shown)
{
    if (!hud_text) return;
    SceneObject& label = hud_text->Owner();
    // Runs every late step, so the label is switched only when its state differs.
    if (label.ActiveSelf() != shown) label.SetActive(shown);
}

void VehicleMultiplayer::TurnWheels()
{
    // Degrees per call, not per second: a syncSpeed of 6 turns the pivots by 30 each step. The
    // trailer gets the same figure and chooses the sign for each side itself.
    const float degrees = static_cast<float>(syncSpeed) * WheelDegreesPerSpeed;
    for (const auto* pivots : {&wheel_pivots_f, &wheel_pivots_r}) {
        for (const Ref<SceneObject>& pivot : *pivots) {
            if (pivot) pivot->transform().Rotate({degrees, 0, 0});
        }
    }
    if (trailer) trailer->TurnWheels(degrees);
}

// As on the player's truck, but a remote signal never cancels itself: its sender says when.
void VehicleMultiplayer::BlinkStep()
{
    const float t = Clock::Time();
    // Each cycle starts dark: with last_update_blinkers at 10.0 the lamps light at 10.65, and the
    // cycle ends on the first step at or past 11.0, whose time becomes the new start.
    const bool lit = t - last_update_blinkers >= BlinkDark;
    const bool signalling = leftBlinkers || rightBlinkers;
    // hazards is tested first, and a signal set at the same time keeps both sides dark. With
    // neither, the lamps are put out every step, so clearing the flags is enough to end a signal
    // or the hazards.
    if (hazards) HazardLights(signalling ? false : lit);
    else if (signalling) Blinkers(leftBlinkers ? -1 : 1, lit);
    else HazardLights(false);
    if (t - last_update_blinkers >= BlinkCycle) last_update_blinkers = t;
}

// ---- Lamps ----

void VehicleMultiplayer::Headlights(int phase)
{
    Report("Headlights", phase);
    SetHeadlights(phase);
}

// Phases 0, 1 and 2 are off, dipped and main beam. Another value changes no lamp but is still
// stored in headlight_phase. lights_state is true in 1 and 2, and TakePartLamp reads it for lamps
// mounted later.
void VehicleMultiplayer::SetHeadlights(int phase)
{
    Projector* projector = projection_light ? projection_light->GetComponentInChildren<Projector>(true) : nullptr;
    const auto aim = [&](float pitch, float reach) {
        if (!projection_light) return;
        projection_light->SetActive(true);
        projection_light->transform().SetLocalEulerAngles({pitch, 0, 0});
        if (projector) projector->farClipPlane = reach;
    };
    TrailerMultiplayer* towed = trailer.Get();
    // Leaves low_beam and the trailer's pozitii_spate as they stand, so coming from phase 1 they
    // stay lit.
    if (phase == 2) {
        lights_state = true;
        aim(MainBeamPitch, MainBeamReach);
        SetLamps(high_beam, true);
        SetPartLamp(bullbar_lights, true);
        SetPartLamp(grill_lights, true);
        SetPartLamp(toprollbar_lights, true);
    } else if (phase == 1) {
        lights_state = true;
        aim(DippedPitch, DippedReach);
        SetLamps(low_beam, true);
        if (towed) SetLamp(towed->pozitii_spate, true);
        SetPartLamp(bullbar_lights, true);
        SetPartLamp(grill_lights, true);
        SetPartLamp(toprollbar_lights, false);
    } else if (phase == 0) {
        lights_state = false;
        if (projection_light) projection_light->SetActive(false);
        SetLamps(low_beam, false);
        SetLamps(high_beam, false);
        if (towed) SetLamp(towed->pozitii_spate, false);
        SetPartLamp(bullbar_lights, false);
        SetPartLamp(grill_lights, false);
        SetPartLamp(toprollbar_lights, false);
    }
    headlight_phase = phase;
}

void VehicleMultiplayer::StopLights(int s)
{
    Report("StopLights", s);
    SetStopLights(s);
}

void VehicleMultiplayer::SetStopLights(int s)
{
    SetLamps(stops, s == 1);
    if (trailer) SetLamp(trailer->stops, s == 1);
}

void VehicleMultiplayer::RearLights(int s)
{
    Report("RearLights", s);
    SetRearLights(s);
}

void VehicleMultiplayer::SetRearLights(int s)
{
    SetLamps(rear_lights, s == 1);
    if (trailer) SetLamp(trailer->rear_lights, s == 1);
}

// For one side, sets the lamps and leaves the signal flags alone. A dir of 0 ignores b, puts both
// sides out and clears the two signal flags, but not hazards. Other values do nothing.
void VehicleMultiplayer::Blinkers(int dir, bool b)
{
    TrailerMultiplayer* towed = trailer.Get();
    if (dir == -1) {
        SetLamps(blinkers_left, b);
        if (towed) SetLamp(towed->blinkers_left, b);
    } else if (dir == 1) {
        SetLamps(blinkers_right, b);
        if (towed) SetLamp(towed->blinkers_right, b);
    } else if (dir == 0) {
        HazardLights(false);
        leftBlinkers = rightBlinkers = false;
    }
}

void VehicleMultiplayer::HazardLights(bool on)
{
    SetLamps(blinkers_left, on);
    SetLamps(blinkers_right, on);
    if (trailer) {
        SetLamp(trailer->blinkers_left, on);
        SetLamp(trailer->blinkers_right, on);
    }
}

// Starts a new leg for Glide. With syncVelocity at zero, as OnCreate sets it, the truck runs one
// record behind: after records at 5.0, 5.2 and 5.4 seconds with x = 10, 12 and 14, the last gives
// a syncDelay of 0.2 and a leg that ends at x = 12.
void VehicleMultiplayer::TakePose(Vector3 position, Vector3 euler, int speed)
{
    const float now = Clock::Time();
    syncTime = 0;
    syncDelay = now - lastSynchronizationTime;
    lastSynchronizationTime = now;
    // Needs the previous syncPosition, so it must come before the new one is stored; likewise the
    // delay above is taken before the old time is lost.
    syncEndPosition = syncPosition + syncVelocity * syncDelay;
    // The leg starts where the body is now, not where the last leg was to end, so an early record
    // causes no jump.
    syncStartPosition = Owner().transform().Position();
    syncPosition = position;
    syncRotation = Quaternion::FromEuler(euler);
    syncSpeed = speed;
}

void VehicleMultiplayer::TakeStats(int horn, int blinkers, int headlights, int stoplights, int rearlights)
{
    constexpr int Unchanged = -50;
    if (horn != Unchanged) Horn(horn == 1);
    // One number carries two kinds of message: -1, 0 and 1 are left, off and right, 10 is hazards
    // off and 20 hazards on. Others, such as 5 or 15, are dropped.
    if (blinkers != Unchanged) {
        if (blinkers < 10) {
            if (blinkers >= -1 && blinkers <= 1) TurnSignals(blinkers);
        } else if (blinkers == 10) {
            Hazards(false);
        } else if (blinkers == 20) {
            Hazards(true);
        }
    }
    if (headlights != Unchanged) Headlights(headlights);
    if (stoplights != Unchanged) StopLights(stoplights);
    if (rearlights != Unchanged) RearLights(rearlights);
}

void VehicleMultiplayer::TurnSignals(int dir)
{
    Report("TurnSignals", dir);
    if (dir == -1) {
        // Puts the right side out at once: without hazards, BlinkStep now writes only the left
        // side, so a right lamp caught lit would stay lit.
        Blinkers(1, false);
        leftBlinkers = true;
        rightBlinkers = false;
    } else if (dir == 1) {
        Blinkers(-1, false);
        rightBlinkers = true;
        leftBlinkers = false;
    } else if (dir == 0) {
        Blinkers(0, false);
    }
}

void VehicleMultiplayer::Hazards(bool on)
{
    Report("Hazards", on ? 1 : 0);
    // A running signal is dropped for on and off alike; left set, it would make BlinkStep hold the
    // hazards dark.
    if (leftBlinkers || rightBlinkers) Blinkers(0, false);
    hazards = on;
}

void VehicleMultiplayer::Horn(bool on)
{
    Report("Horn", on ? 1 : 0);
    if (!sound_horn) return;
    // A repeated "on" lets the sounding horn play on instead of starting it again.
    if (!on) sound_horn->Stop();
    else if (!sound_horn->IsPlaying()) sound_horn->Play();
}

void VehicleMultiplayer::SetPartLamp(const Ref<VehicleLight>& lamp, bool on) const { SetLamp(lamp, on); }

// ---- Tuning ----

void VehicleMultiplayer::SetTuning(int m_antenna_id, int m_beacon_id, int m_bullbar_id, int m_exhaust_id,
                                   int m_grill_leds_id, int m_top_rollbar_id, int m_framecover_id,
                                   const std::string& m_nameplate_id, int m_wheelsf_id, int m_wheelsr_id, int m_paint_id,
                                   int m_small_flag_id, int m_big_flag_id, int m_flag_material_id)
{
    Report("SetTuning", m_antenna_id);
    antenna_id = m_antenna_id;
    beacon_id = m_beacon_id;
    bullbar_id = m_bullbar_id;
    exhaust_id = m_exhaust_id;
    grillleds_id = m_grill_leds_id;
    toprollbar_id = m_top_rollbar_id;
    framecover_id = m_framecover_id;
    nameplate_id = m_nameplate_id;
    wheelsf_id = m_wheelsf_id;
    wheelsr_id = m_wheelsr_id;
    paint_id = m_paint_id;
    small_flag_id = m_small_flag_id;
    big_flag_id = m_big_flag_id;
    flag_material_id = m_flag_material_id;
    // Comes after all ids are stored, since it reads them from the fields; it mounts the parts
    // anew, unchanged ones included.
    ApplyTuning();
}

// In the player's truck's order, from the received ids; nothing is sent or stored.
void VehicleMultiplayer::ApplyTuning()
{
    using G = TuningCatalogue::Group;
    MountPart(part_antenna, antenna_spawn, G::Antenna, "TuningParts/antenna_" + std::to_string(antenna_id), antenna_id);
    MountPart(part_beacon, beacon_spawn, G::Beacon, "TuningParts/beacon_" + std::to_string(beacon_id), beacon_id);
    MountNamePlate();
    if (SceneObject* cover = MountPart(part_framecover, framecover_spawn, G::FrameCovers,
                                       "TuningParts/framecover_" + std::to_string(framecover_id) + "_low", framecover_id)) {
        // A cover came back, so framecover_spawn is set: MountPart returns null without one.
        cover->transform().SetLocalScale(framecover_spawn->transform().LocalScale());
        // The cover wears this truck's own copy, so Paint reaches it although it runs later.
        if (auto* renderer = cover->GetComponentInChildren<MeshRenderer>(true); renderer && m_framecover_material)
            renderer->SetSharedMaterial(0, m_framecover_material);
    }
    // A null part makes TakePartLamp return an empty reference, which also drops the lamp of the
    // part just removed.
    bullbar_lights = TakePartLamp(MountPart(part_bullbar, bullbar_spawn, G::Bullbar,
                                            "TuningParts/bullbar_" + std::to_string(bullbar_id), bullbar_id));
    toprollbar_lights = TakePartLamp(MountPart(part_top_rollbar, top_rollbar_spawn, G::TopRollbar,
                                               "TuningParts/top_rollbar_" + std::to_string(toprollbar_id), toprollbar_id));
    MountPart(part_exhaust, exhaust_spawn, G::Exhaust, "TuningParts/exhaust_" + std::to_string(exhaust_id), exhaust_id);
    grill_lights = TakePartLamp(MountPart(part_grill_leds, grill_leds_spawn, G::GrillLeds,
                                          "TuningParts/grill_leds_" + std::to_string(grillleds_id), grillleds_id));
    MountWheels(wheels_f, wheel_pivots_f, G::FrontWheels, "Wheels/wheel_f_", wheelsf_id);
    MountWheels(wheels_r, wheel_pivots_r, G::RearWheels, "Wheels/wheel_r_", wheelsr_id);
    if (paint_id != None) Paint(paint_id);
    MountFlags();
}

SceneObject* VehicleMultiplayer::MountPart(Ref<SceneObject>& part, const Ref<SceneObject>& spawn, int group,
                                           const std::string& path, int partId)
{
    // The old part goes first, so an id of -1, an unlisted id or a missing model leaves the place
    // empty, not with the former part.
    Remove(part);
    if (partId == None) return nullptr;
    // Ids come from other players: one the garage does not sell mounts nothing.
    if (!TuningCatalogue::Current().Lists(group, partId)) {
        Log::Warning("remote truck: tuning group ", group, " has no part ", partId, "; nothing mounted");
        return nullptr;
    }
    if (!spawn) {
        Log::Warning("remote truck: no place for '", path, "'");
        return nullptr;
    }
    const SceneObject* model = LoadModel(path);
    if (!model) return nullptr;
    part = MountAt(*model, spawn->transform());
    return part.Get();
}

void VehicleMultiplayer::MountNamePlate()
{
    Remove(part_nameplate);
    // A sender without a plate announces "-1": the room record has no empty text.
    if (nameplate_id.empty() || nameplate_id == NoPlate || !nameplate_spawn) return;
    const SceneObject* model = LoadModel(NamePlateModel);
    if (!model) return;
    part_nameplate = MountAt(*model, nameplate_spawn->transform());
    if (auto* plate = part_nameplate ? part_nameplate->GetComponentInChildren<NamePlatePart>(true) : nullptr)
        plate->SetText(nameplate_id);
}

void VehicleMultiplayer::MountWheels(std::vector<Ref<SceneObject>>& wheels, const std::vector<Ref<SceneObject>>& pivots,
                                     int group, const char* prefix, int wheelId)
{
    // Without a wheel the garage sells, the truck keeps the wheels it stands on.
    if (wheelId == None) return;
    const std::string path = prefix + std::to_string(wheelId) + "_low";
    if (!TuningCatalogue::Current().Lists(group, wheelId)) {
        Log::Warning("remote truck: tuning group ", group, " has no wheel ", wheelId, "; wheels kept");
        return;
    }
    const SceneObject* model = LoadModel(path);
    if (!model) return;
    // Told apart by address, so callers must pass wheel_pivots_f or wheel_pivots_r themselves; a
    // copy would count as the rear set.
    const int halfTurned = &pivots == &wheel_pivots_f ? FrontHalfTurnedPivots : RearHalfTurnedPivots;
    // The old wheels come off only now that the id is listed and its model loaded.
    for (Ref<SceneObject>& wheel : wheels) Remove(wheel);
    // One slot per pivot, so wheels[k] belongs to pivots[k]; a slot stays empty where the pivot or
    // the copy is missing.
    wheels.assign(pivots.size(), Ref<SceneObject>());
    for (size_t k = 0; k < pivots.size(); ++k) {
        if (!pivots[k]) continue;
        SceneObject* wheel = MountAt(*model, pivots[k]->transform());
        if (!wheel) continue;
        // Set on the wheel and not on its pivot, so TurnWheels can turn the pivots of both sides
        // by the same angle.
        wheel->transform().SetLocalRotation(IsHalfTurned(k, halfTurned) ? Quaternion::FromEuler({0, 180, 0}) : Quaternion{});
        wheels[k] = wheel;
    }
}

void VehicleMultiplayer::Paint(int paintId)
{
    const Color c = VehiclePaints::GetColorByID(paintId);
    PaintMaterial(m_main_material.get(), c);
    // A door with a material of its own takes the colour on it.
    if (door_renderer && !door_renderer->materials.empty() && door_renderer->materials.front() != m_main_material)
        PaintMaterial(door_renderer->materials.front().get(), c);
    PaintMaterial(m_framecover_material.get(), c);
    if (my_minimap_icon) {
        if (auto* icon = my_minimap_icon->GetComponent<MpGPSTruck>(); icon && icon->my_mat) icon->my_mat->SetColor("_Color", c);
    }
}

void VehicleMultiplayer::MountFlags()
{
    Remove(part_small_flag);
    if (small_flag_id != None && small_flag_spawn) {
        if (const SceneObject* model = LoadModel(SmallFlagModel)) {
            part_small_flag = MountAt(*model, small_flag_spawn->transform());
            ChangeFlags(0, small_flag_id);
        }
    }
    Remove(part_big_flag);
    if (big_flag_id != None && big_flag_spawn) {
        if (const SceneObject* model = LoadModel(BigFlagModel)) {
            part_big_flag = MountAt(*model, big_flag_spawn->transform());
            if (part_big_flag) part_big_flag->transform().SetLocalScale({1, 1, 1});
            ChangeFlags(1, big_flag_id);
        }
    }
}

// Both flags show the one picture the sender chose; the id argument is the flag's own and unused.
void VehicleMultiplayer::ChangeFlags(int type, int /*id*/)
{
    if (type == 0 && part_small_flag) {
        MeshRenderer* renderer = part_small_flag->GetComponentInChildren<MeshRenderer>(true);
        if (renderer && renderer->materials.size() > FlagPictureSlot)
            renderer->GetMaterial(FlagPictureSlot)->mainTexture = ChangeFlags(flag_material_id);
        else Log::Warning("remote truck: the small flag has no cloth material");
        if (small_flag_spawn) part_small_flag->transform().SetLocalScale(small_flag_spawn->transform().LocalScale());
    } else if (type == 1 && part_big_flag) {
        if (MeshRenderer* renderer = FlagMesh(*part_big_flag)) renderer->GetMaterial(0)->mainTexture = ChangeFlags(flag_material_id);
        else Log::Warning("remote truck: the big flag has no mesh two levels down");
    }
}

std::shared_ptr<Texture> VehicleMultiplayer::ChangeFlags(int id) { return VehicleFlags::Picture(id); }

Ref<VehicleLight> VehicleMultiplayer::TakePartLamp(SceneObject* part) const
{
    VehicleLight* lamp = part ? part->GetComponentInChildren<VehicleLight>(true) : nullptr;
    // A part mounted while the headlights are on starts lit, without waiting for the next
    // headlights record.
    if (lamp) lamp->TurnLight(lights_state);
    return Ref<VehicleLight>(lamp);
}

// ---- Trailer ----

void VehicleMultiplayer::SpawnTrailer(int t_id)
{
    Report("SpawnTrailer", t_id);
    // One trailer a truck: a second spawn would leave the first behind, pinned to nothing.
    RemoveTrailer();
    // The former trailer is gone by now, so a path with no model leaves the truck without one.
    const std::string path = "Trailers_Multiplayer/trailer" + std::to_string(t_id);
    const auto* original = Resources::Load<SceneObject>(path);
    if (!original) {
        Log::Warning("remote truck: no trailer '", path, "'");
        return;
    }
    const Transform& body = Owner().transform();
    const Vector3 p = trailer_attach ? trailer_attach->transform().Position() : body.Position();
    // Only the heading is kept: a truck at (10, 90, 2) gives (0, 90, 0), so the trailer starts
    // level.
    const Quaternion yaw = Quaternion::FromEuler({0, body.EulerAngles().y, 0});
    SceneObject* copy = Instantiate(*original, p, yaw);
    TrailerMultiplayer* towed = copy ? copy->GetComponent<TrailerMultiplayer>() : nullptr;
    // A copy without the component could not follow the truck, so it is destroyed rather than left
    // standing.
    if (!towed) {
        Log::Error("remote truck: '", path, "' is no remote trailer");
        if (copy) Destroy(copy);
        return;
    }
    trailer = towed;
    // Without this link the trailer's OnLateFrame returns at once and it would not follow the
    // hitch.
    towed->veh_mp = this;
    towed->syncPosition = p;
    // Starts at the spawn heading; otherwise the trailer would turn toward the identity rotation
    // until its first pose.
    towed->syncRotation = yaw;
}

void VehicleMultiplayer::DestroyTrailer()
{
    Report("DestroyTrailer", 0);
    RemoveTrailer();
}

// The part of DestroyTrailer without the report, shared with SpawnTrailer. It destroys the whole
// object, not just the component, and does nothing when there is no trailer.
void VehicleMultiplayer::RemoveTrailer()
{
    if (!trailer) return;
    Destroy(&trailer->Owner());
    trailer.Reset();
}

void VehicleMultiplayer::ChangeTrailer(int trailer_id)
{
    Report("ChangeTrailer", trailer_id);
    // SpawnTrailer would remove the old trailer too; going through here also makes the
    // DestroyTrailer report, between those of ChangeTrailer and SpawnTrailer.
    DestroyTrailer();
    SpawnTrailer(trailer_id);
}
