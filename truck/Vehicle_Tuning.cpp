/*
 * Builds a truck's visible extras from the values stored in Level. ApplyTuning goes through the
 * slots, and each mounting step removes the old object before it decides whether a new one goes
 * in, so a slot whose id is None ends up empty and the build can be run again after a change.
 * Paint writes its colour into two materials held by the truck, while ChangeFlags puts pictures on
 * flags that are already mounted. In room play the stored values are sent out last.
 */
#include "truck/Vehicle.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/NamePlatePart.h"
#include "menus/ShowroomVehicle.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "truck/BodyShader.h"
#include "truck/TuningCatalogue.h"
#include "truck/VehicleFlags.h"
#include "truck/VehicleLight.h"
#include "truck/VehiclePaints.h"

namespace {

constexpr int None = -1;
constexpr int DefaultWheel = 0;
constexpr int RoomPlay = 1;
constexpr const char* NamePlateModel = "TuningParts/nameplate_0";
constexpr const char* SmallFlagModel = "TuningParts/small_flag_0";
constexpr const char* BigFlagModel = "TuningParts/big_flag_0";
constexpr const char* CabFlagName = "int_small_flag_0";
constexpr int CabFlagLayer = 25;   // seen from the cab only
constexpr int FlagPictureSlot = 1; // the small flag's cloth
constexpr float BigFlagScale = 0.7f;
constexpr int FrontHalfTurnedPivots = 3; // pivots 0 and 2
constexpr int RearHalfTurnedPivots = 5;  // pivots 0, 2 and 4

// The left wheels (every second pivot from the first) are turned about so their rims face out.
bool IsHalfTurned(size_t pivot, int halfTurnedPivots) { return pivot % 2 == 0 && static_cast<int>(pivot) < halfTurnedPivots; }

// Accepts an empty slot, so callers can clear one without checking it first, and leaves the slot
// empty for the next part.
void Remove(Ref<SceneObject>& part)
{
    if (!part) return;
    // Out of sight at once; the object itself goes at the end of the frame.
    part->SetActive(false);
    Destroy(part.Get());
    part.Reset();
}

// Returns null after logging the path, so callers only have to stop; `what` serves the message
// alone.
const SceneObject* LoadModel(const std::string& path, const char* what)
{
    const auto* model = Resources::Load<SceneObject>(path);
    if (!model) Log::Warning("truck tuning: ", what, " has no model '", path, "'; nothing fitted");
    return model;
}

SceneObject* MountAt(const SceneObject& model, Transform& spawn)
{
    return Instantiate(model, spawn.Position(), spawn.Rotation(), &spawn);
}

// The flag model's mesh sits two levels below the part.
MeshRenderer* FlagMesh(const SceneObject& flag)
{
    // Goes from the root to its first child and then to that child's first child, giving null as
    // soon as a level is missing.
    const Transform* cloth = flag.transform().ChildCount() > 0 ? flag.transform().GetChild(0) : nullptr;
    const Transform* mesh = cloth && cloth->ChildCount() > 0 ? cloth->GetChild(0) : nullptr;
    return mesh ? mesh->Owner().GetComponent<MeshRenderer>() : nullptr;
}

void PutSmallFlagPicture(const SceneObject& flag, const std::shared_ptr<Texture>& picture)
{
    MeshRenderer* renderer = flag.GetComponentInChildren<MeshRenderer>(true);
    // The cloth is the second material, so a renderer with two materials passes and one with a
    // single material is refused before slot 1 is read.
    if (!renderer || renderer->materials.size() <= FlagPictureSlot) {
        Log::Warning("truck tuning: the small flag has no cloth material; it shows no picture");
        return;
    }
    renderer->GetMaterial(FlagPictureSlot)->mainTexture = picture;
}

} // namespace

// ---- Creation ----

void Vehicle::TakeOwnPaint()
{
    // Hands over the same two materials that Paint later writes its colour into.
    BodyShader::TakeOwnPaint(main_material, framecover_material, paint_renderers, id);
}

// ---- The build ----

void Vehicle::ApplyTuning()
{
    // Always the stored current truck: the garage may have just stored a purchase for it.
    const int truck = Level::GetVehicle();
    // An id of None still goes through MountPart, because that call is what takes a previously
    // fitted part off.
    MountPart(part_antenna, antenna_spawn, TuningCatalogue::Antenna, "TuningParts/antenna_", Level::GetVehicleAntenna(truck));
    MountPart(part_beacon, beacon_spawn, TuningCatalogue::Beacon, "TuningParts/beacon_", Level::GetVehicleBeacon(truck));

    const std::string plateText = Level::GetVehicleNameplate(truck);
    // The plate has no id: its text decides. It is removed before the text is tested, so clearing
    // the text also takes the plate off.
    Remove(part_nameplate);
    if (!plateText.empty() && nameplate_spawn) {
        if (const SceneObject* model = LoadModel(NamePlateModel, "the number plate")) {
            part_nameplate = MountAt(*model, nameplate_spawn->transform());
            if (auto* plate = part_nameplate ? part_nameplate->GetComponentInChildren<NamePlatePart>(true) : nullptr)
                plate->SetText(plateText);
        }
    }

    // MountPart returns null when nothing was fitted, so the scale and material below are set only
    // on a freshly mounted cover.
    if (SceneObject* cover = MountPart(part_framecover, framecover_spawn, TuningCatalogue::FrameCovers,
                                       "TuningParts/framecover_", Level::GetVehicleFramecover(truck))) {
        cover->transform().SetLocalScale(framecover_spawn->transform().LocalScale());
        // The cover gets the truck's own framecover material in slot 0, the one Paint colours, so
        // it follows the truck's paint.
        if (auto* renderer = cover->GetComponentInChildren<MeshRenderer>(true); renderer && framecover_material)
            renderer->SetSharedMaterial(0, framecover_material);
    }

    // The lamp reference is reassigned even when no bar is fitted. It then becomes empty instead
    // of pointing at a lamp of the bar just removed.
    bullbar_lights = TakePartLamp(MountPart(part_bullbar, bullbar_spawn, TuningCatalogue::Bullbar, "TuningParts/bullbar_",
                                            Level::GetVehicleBullbar(truck)));
    toprollbar_lights = TakePartLamp(MountPart(part_top_rollbar, top_rollbar_spawn, TuningCatalogue::TopRollbar,
                                               "TuningParts/top_rollbar_", Level::GetVehicleTopBar(truck)));
    MountPart(part_exhaust, exhaust_spawn, TuningCatalogue::Exhaust, "TuningParts/exhaust_", Level::GetVehicleExhaust(truck));
    grill_lights = TakePartLamp(MountPart(part_grill_leds, grill_leds_spawn, TuningCatalogue::GrillLeds,
                                          "TuningParts/grill_leds_", Level::GetVehicleGrillLeds(truck)));

    // Both axles share one routine and differ in pivots, catalogue group, model prefix and how
    // many pivots are considered for turning.
    MountWheels(wheels_f, wheel_pivots_f, TuningCatalogue::FrontWheels, "Wheels/wheel_f_", Level::GetVehicleWheelsF(truck),
                FrontHalfTurnedPivots);
    MountWheels(wheels_r, wheel_pivots_r, TuningCatalogue::RearWheels, "Wheels/wheel_r_", Level::GetVehicleWheelsR(truck),
                RearHalfTurnedPivots);

    // With no stored paint the materials keep the colours they have.
    if (const int paint = Level::GetVehiclePaint(truck); paint != None) Paint(paint);
    MountSmallFlags(Level::GetVehicleSmallFlags(truck));
    MountBigFlag(Level::GetVehicleBigFlags(truck));
    // Outside room play nothing is announced, not even to the observer.
    if (Level::multiplayer == RoomPlay) AnnounceTuning(truck);
}

// Fits one part into its slot and returns it, or returns null with the slot empty when the id is
// None, the catalogue does not list it, the truck has no spawn for it or the model fails to load.
// The path is the prefix plus the id: "TuningParts/antenna_" with id 2 loads
// "TuningParts/antenna_2".
SceneObject* Vehicle::MountPart(Ref<SceneObject>& part, const Ref<SceneObject>& spawn, int group, const char* prefix, int partId)
{
    // Must come before the early returns, or a refused id would leave the old part on the truck.
    Remove(part);
    if (partId == None) return nullptr;
    const std::string path = prefix + std::to_string(partId);
    // Ids come from the store, which stale content or an edited file may fill with anything.
    if (!TuningCatalogue::Current().Lists(group, partId)) {
        Log::Warning("truck tuning: group ", group, " sells no part '", path, "'; nothing fitted");
        return nullptr;
    }
    if (!spawn) {
        Log::Warning("truck tuning: truck ", id, " has no place for '", path, "'");
        return nullptr;
    }
    const SceneObject* model = LoadModel(path, "a tuning part");
    if (!model) return nullptr;
    part = MountAt(*model, spawn->transform());
    return part.Get();
}

// Switches the new part's lamp to the truck's present light state, so a bar fitted while the
// lights are on matches them. A null part, or one without a lamp, gives an empty reference.
Ref<VehicleLight> Vehicle::TakePartLamp(SceneObject* part) const
{
    VehicleLight* lamp = part ? part->GetComponentInChildren<VehicleLight>(true) : nullptr;
    if (lamp) lamp->TurnLight(lights_state);
    return Ref<VehicleLight>(lamp);
}

void Vehicle::MountWheels(std::vector<Ref<SceneObject>>& wheels, const std::vector<Ref<SceneObject>>& pivots, int group,
                          const char* prefix, int wheelId, int halfTurnedPivots)
{
    // The old wheels are destroyed before the list is refilled, since assign would drop the
    // references and leave the objects on the truck.
    for (Ref<SceneObject>& wheel : wheels) Remove(wheel);
    // The list gets one entry per pivot, so wheels[k] belongs to pivots[k]; an entry stays empty
    // where no wheel could be mounted.
    wheels.assign(pivots.size(), Ref<SceneObject>());
    if (wheelId == None) return;
    // An unlisted id 7 on the front axle, for example, becomes 0 and loads "Wheels/wheel_f_0".
    int model = wheelId;
    // A wheel the garage does not sell, or one without its model, gives way to the standard wheel.
    if (!TuningCatalogue::Current().Lists(group, model) || !Resources::Load<SceneObject>(prefix + std::to_string(model))) {
        Log::Warning("truck tuning: no wheel '", prefix, wheelId, "'; wheel ", DefaultWheel, " fitted");
        model = DefaultWheel;
    }
    // The standard wheel is not looked up in the catalogue. If its model is missing too, the axle
    // is left with empty entries.
    const SceneObject* original = LoadModel(prefix + std::to_string(model), "a wheel");
    if (!original) return;
    for (size_t k = 0; k < pivots.size(); ++k) {
        if (!pivots[k]) continue;
        SceneObject* wheel = MountAt(*original, pivots[k]->transform());
        if (!wheel) continue;
        // Replaces the rotation given at mounting. With a limit of 5, pivots 0, 2 and 4 turn by
        // 180 degrees and 1 and 3 stay straight; with the front limit of 3, pivot 4 would stay
        // straight as well.
        wheel->transform().SetLocalRotation(IsHalfTurned(k, halfTurnedPivots) ? Quaternion::FromEuler({0, 180, 0}) : Quaternion{});
        wheels[k] = wheel;
    }
}

void Vehicle::Paint(int paintId)
{
    const Color c = VehiclePaints::GetColorByID(paintId);
    // Either material may be absent and is then skipped; the other still gets its colour.
    for (Material* material : {main_material.get(), framecover_material.get()}) {
        if (!material) continue;
        material->SetColor("_Color", c);
        material->SetColor("_SpecColor", c);
        material->SetColor("_DetailColor", c);
    }
}

// ---- Flags ----

void Vehicle::MountSmallFlags(int flagId)
{
    // Both flags go before the id is tested, so None clears the outside and the cab flag alike.
    Remove(part_small_flag);
    Remove(part_int_small_flag);
    if (flagId == None) return;
    const SceneObject* model = LoadModel(SmallFlagModel, "the small flag");
    if (!model) return;
    // The two flags share one model but have separate spawns, and a truck with only one of the
    // spawns gets only that flag.
    if (small_flag_spawn) {
        part_small_flag = MountAt(*model, small_flag_spawn->transform());
        if (part_small_flag) part_small_flag->transform().SetLocalScale(small_flag_spawn->transform().LocalScale());
    }
    if (int_small_flag_spawn) {
        if (SceneObject* cabFlag = MountAt(*model, int_small_flag_spawn->transform())) {
            cabFlag->transform().SetLocalScale(int_small_flag_spawn->transform().LocalScale());
            // Name and layer set the cab copy apart from the outside flag, which keeps the model's
            // own.
            cabFlag->name = CabFlagName;
            cabFlag->layer = CabFlagLayer;
            part_int_small_flag = cabFlag;
        }
    }
    // The garage model exists only inside a drive; on its own the truck has none to dress.
    if (main && main->showroom_vehicle) main->showroom_vehicle->ChangeSmallFlags(flagId);
    // Comes after mounting because ChangeFlags dresses only flags that exist.
    ChangeFlags(0, flagId);
}

void Vehicle::MountBigFlag(int flagId)
{
    Remove(part_big_flag);
    if (flagId == None || !big_flag_spawn) return;
    const SceneObject* model = LoadModel(BigFlagModel, "the big flag");
    if (!model) return;
    Transform& spawn = big_flag_spawn->transform();
    // Sets an absolute scale, so repeated builds leave the spawn at 0.7 and do not shrink it
    // further.
    spawn.SetLocalScale({BigFlagScale, BigFlagScale, BigFlagScale});
    part_big_flag = MountAt(*model, spawn);
    if (part_big_flag) part_big_flag->transform().SetLocalScale(spawn.LocalScale());
    if (main && main->showroom_vehicle) main->showroom_vehicle->ChangeBigFlags(flagId);
    ChangeFlags(1, flagId);
    TakeBigFlagMaterial();
}

// Changes the picture on mounted flags without rebuilding them: type 0 means the small flags,
// outside and cab, and type 1 the big one. Other types, or a flag that is not mounted, change
// nothing.
void Vehicle::ChangeFlags(int type, int flagId)
{
    if (type == 0) {
        if (part_small_flag) {
            PutSmallFlagPicture(*part_small_flag, ChangeFlags(flagId));
            if (small_flag_spawn) part_small_flag->transform().SetLocalScale(small_flag_spawn->transform().LocalScale());
        }
        if (part_int_small_flag) PutSmallFlagPicture(*part_int_small_flag, ChangeFlags(flagId));
    } else if (type == 1 && part_big_flag) {
        MeshRenderer* renderer = FlagMesh(*part_big_flag);
        if (!renderer) {
            Log::Warning("truck tuning: the big flag has no mesh two levels down; it shows no picture");
            return;
        }
        // The big flag shows its picture on material 0, unlike the small flag, which uses
        // FlagPictureSlot.
        renderer->GetMaterial(0)->mainTexture = ChangeFlags(flagId);
    }
}

// This overload only looks the picture up; the one with a type puts it on the flags.
std::shared_ptr<Texture> Vehicle::ChangeFlags(int flagId) { return VehicleFlags::Picture(flagId); }

// ---- Room play ----

void Vehicle::AnnounceTuning(int truck) const
{
    // The order here is the argument order of SendVehicleTuning below, from parts[0], the antenna,
    // to parts[9], the paint, so both must change together. The values are read from the store,
    // not from the mounted objects.
    const std::vector<int> parts{Level::GetVehicleAntenna(truck),   Level::GetVehicleBeacon(truck),
                                 Level::GetVehicleBullbar(truck),   Level::GetVehicleExhaust(truck),
                                 Level::GetVehicleGrillLeds(truck), Level::GetVehicleTopBar(truck),
                                 Level::GetVehicleFramecover(truck), Level::GetVehicleWheelsF(truck),
                                 Level::GetVehicleWheelsR(truck),   Level::GetVehiclePaint(truck)};
    const std::string stored = Level::GetVehicleNameplate(truck);
    // The room record has no empty text: a plate-less truck says so with "-1".
    const std::string plate = stored.empty() ? "-1" : stored;
    // Called before the room is looked up, so the observer hears of the tuning even when there is
    // no room to send it to.
    if (tuningSendObserver) tuningSendObserver(parts, plate);
    Gameplay_GPGS* room = main ? main->multiplayer_gpgs.Get() : nullptr;
    if (!room) return;
    room->SendVehicleTuning(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], parts[7], parts[8],
                            parts[9], plate);
}
