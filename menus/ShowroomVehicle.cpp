/*
 * Fits, swaps and removes the visible tuning of a display truck. Each bolt-on kind has a spawn
 * object and a reference to the part now fitted: a Change call clears that reference, checks the
 * id and places the new model under the spawn. Wheels follow the same path once for each pivot,
 * and flags use one model whose picture is set afterwards. An id of -1 means nothing fitted for
 * parts and flags, but the default wheel for wheels. OnCreate has to run before the first repaint,
 * because it sets up the paint materials that ChangePaint writes to and fitted frame covers wear.
 */
#include "menus/ShowroomVehicle.h"

#include "career/Level.h"
#include "menus/NamePlatePart.h"
#include "platform/engine/ComponentType.h"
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

// The fitted parts and wheels are not in this list; the Change methods fill them at run time.
REGISTER_COMPONENT(ShowroomVehicle, FIELD(id), FIELD(tuning_buttons), FIELD(main_material), FIELD(antenna_spawn),
                   FIELD(beacon_spawn), FIELD(bullbar_spawn), FIELD(exhaust_spawn), FIELD(grill_leds_spawn),
                   FIELD(nameplate_spawn), FIELD(top_rollbar_spawn), FIELD(framecover_spawn), FIELD(small_flag_spawn),
                   FIELD(big_flag_spawn), FIELD(wheel_pivots_f), FIELD(wheel_pivots_r), FIELD(light_halo_fl),
                   FIELD(light_halo_fr), FIELD(light_halo_rl), FIELD(light_halo_rr), FIELD(truck_price), FIELD(truck_hp),
                   FIELD(truck_torque), FIELD(truck_weight), FIELD(truck_chassis), FIELD(truck_fueltank),
                   FIELD(paint_renderers))

namespace {

// One model serves all flags of a size. The flag id picks only the picture, so it never becomes
// part of this path.
constexpr const char* SmallFlagModel = "TuningParts/small_flag_0";
constexpr const char* BigFlagModel = "TuningParts/big_flag_0";
constexpr int FlagPictureSlot = 1; // the small flag's cloth
// Fitted for id -1, for an id the catalogue does not list and for a wheel model without a
// template.
constexpr int DefaultWheel = 0;

// The left wheels (every second pivot from the first) are turned about so their rims face out.
bool IsHalfTurned(size_t slot, int halfTurnedSlots) { return slot % 2 == 0 && static_cast<int>(slot) < halfTurnedSlots; }

// The reference is emptied as well, so a second call does nothing and later checks, such as the
// one in ChangeNamePlateText, do not reach an object that is waiting to be destroyed.
void Remove(Ref<SceneObject>& fitted)
{
    if (!fitted) return;
    // Out of sight at once; the object itself goes at the end of the frame.
    fitted->SetActive(false);
    Destroy(fitted.Get());
    fitted.Reset();
}

// The spawn is also handed over as the parent, so the new object moves with the truck. Gives null
// when the path has no template, so callers have to check.
SceneObject* PlaceAt(const std::string& path, Transform& spawn)
{
    const auto* original = Resources::Load<SceneObject>(path);
    if (!original) {
        Log::Warning("garage model: no template '", path, "'");
        return nullptr;
    }
    return Instantiate(*original, spawn.Position(), spawn.Rotation(), &spawn);
}

// Acts on the one lamp the search returns; a part without a lamp is left as it is.
void SwitchLampOff(SceneObject& part)
{
    if (auto* lamp = part.GetComponentInChildren<VehicleLight>(true)) lamp->TurnLight(false);
}

} // namespace

void ShowroomVehicle::OnCreate()
{
    if (tuning_buttons) tuning_buttons->SetActive(false);
    // One empty slot per pivot: wheels_f[k] belongs to wheel_pivots_f[k], and FitWheels relies on
    // that pairing.
    wheels_f.assign(wheel_pivots_f.size(), Ref<SceneObject>());
    wheels_r.assign(wheel_pivots_r.size(), Ref<SceneObject>());
    // Has to come before any ChangePaint, which writes into the material itself: without an own
    // copy the new colour would also show on other trucks that share it.
    TakeOwnPaint();
}

void ShowroomVehicle::TakeOwnPaint()
{
    BodyShader::TakeOwnPaint(main_material, framecover_material, paint_renderers, id);
}

void ShowroomVehicle::ActivateTuning(bool on)
{
    if (tuning_buttons) tuning_buttons->SetActive(on);
}

void ShowroomVehicle::Deactivate() { ActivateTuning(false); }

void ShowroomVehicle::ChangePaint(int id)
{
    const Color c = VehiclePaints::GetColorByID(id);
    // Either material may be missing and is then skipped, so a truck without a frame cover
    // material still gets its body painted.
    for (Material* material : {main_material.get(), framecover_material.get()}) {
        if (!material) continue;
        // All three colours are set together, so no highlight or detail keeps the tint of the
        // earlier paint.
        material->SetColor("_Color", c);
        material->SetColor("_SpecColor", c);
        material->SetColor("_DetailColor", c);
    }
    if (main_material) main_material->SetFloat("_DetailMapDepthBias", -1);
}

// ---- Bolt-on parts ----

SceneObject* ShowroomVehicle::FitPart(Ref<SceneObject>& fitted, const Ref<SceneObject>& spawn, int group, const char* prefix, int id)
{
    // Done before the checks, so each early return below leaves the place empty instead of showing
    // the old part.
    Remove(fitted);
    if (id == -1) return nullptr;
    // Ids come from the store: only a part the garage sells becomes a resource path.
    if (!TuningCatalogue::Current().Lists(group, id)) {
        Log::Warning("garage model: tuning group ", group, " sells no part ", id);
        return nullptr;
    }
    if (!spawn) {
        Log::Warning("garage model: truck ", this->id, " has no place for ", prefix, id);
        return nullptr;
    }
    // Prefix "TuningParts/antenna_" and id 3 load "TuningParts/antenna_3". If that template is
    // missing, both the reference and the result are null.
    SceneObject* part = PlaceAt(prefix + std::to_string(id), spawn->transform());
    fitted = part;
    return part;
}

// Antenna, beacon and exhaust need no work after fitting, so the returned part is not looked at.
void ShowroomVehicle::ChangeAntenna(int id) { FitPart(part_antenna, antenna_spawn, TuningCatalogue::Antenna, "TuningParts/antenna_", id); }
void ShowroomVehicle::ChangeBeacon(int id) { FitPart(part_beacon, beacon_spawn, TuningCatalogue::Beacon, "TuningParts/beacon_", id); }
void ShowroomVehicle::ChangeExhaust(int id) { FitPart(part_exhaust, exhaust_spawn, TuningCatalogue::Exhaust, "TuningParts/exhaust_", id); }

void ShowroomVehicle::ChangeBullbar(int id)
{
    // A newly fitted part starts with its lamp off; the grill LEDs and the top roll bar are
    // handled the same way.
    if (SceneObject* part = FitPart(part_bullbar, bullbar_spawn, TuningCatalogue::Bullbar, "TuningParts/bullbar_", id))
        SwitchLampOff(*part);
}

void ShowroomVehicle::ChangeGrillLeds(int id)
{
    if (SceneObject* part = FitPart(part_grill_leds, grill_leds_spawn, TuningCatalogue::GrillLeds, "TuningParts/grill_leds_", id))
        SwitchLampOff(*part);
}

void ShowroomVehicle::ChangeTopRollbar(int id)
{
    if (SceneObject* part = FitPart(part_top_rollbar, top_rollbar_spawn, TuningCatalogue::TopRollbar, "TuningParts/top_rollbar_", id))
        SwitchLampOff(*part);
}

void ShowroomVehicle::ChangeNamePlate(int id)
{
    SceneObject* part = FitPart(part_nameplate, nameplate_spawn, TuningCatalogue::NamePlate, "TuningParts/nameplate_", id);
    if (!part) return;
    // The model's own truck: on the main menu there is no drive to ask which truck is on show.
    if (auto* plate = part->GetComponentInChildren<NamePlatePart>(true)) plate->SetText(Level::GetVehicleNameplate(this->id));
}

void ShowroomVehicle::ChangeFrameCovers(int id)
{
    SceneObject* part = FitPart(part_framecover, framecover_spawn, TuningCatalogue::FrameCovers, "TuningParts/framecover_", id);
    if (!part) return;
    // The cover takes the spawn's local scale as its own. The spawn cannot be null here, because
    // FitPart returns a part only after checking it.
    part->transform().SetLocalScale(framecover_spawn->transform().LocalScale());
    // The cover wears the same material that ChangePaint colours, so a later repaint reaches it
    // without a refit.
    if (auto* renderer = part->GetComponentInChildren<MeshRenderer>(true); renderer && framecover_material)
        renderer->SetSharedMaterial(0, framecover_material);
}

void ShowroomVehicle::ChangeBlowoff(int)
{
    // The blow-off valve is a sound of the driven truck; the model has nothing to show.
}

void ShowroomVehicle::ChangeNamePlateText(std::string txt)
{
    // Only the plate now fitted changes. The text is not kept here, so a plate fitted later starts
    // again from the text that Level holds.
    if (!part_nameplate) return;
    if (auto* plate = part_nameplate->GetComponentInChildren<NamePlatePart>(true)) plate->SetText(std::move(txt));
}

// ---- Flags ----

SceneObject* ShowroomVehicle::FitFlag(Ref<SceneObject>& fitted, const Ref<SceneObject>& spawn, const char* resource, int id)
{
    // Works like FitPart but without the catalogue check, since the id only decides between a flag
    // and none and is not put into the path.
    Remove(fitted);
    if (id == -1) return nullptr;
    if (!spawn) {
        Log::Warning("garage model: truck ", this->id, " has no place for ", resource);
        return nullptr;
    }
    SceneObject* flag = PlaceAt(resource, spawn->transform());
    fitted = flag;
    return flag;
}

void ShowroomVehicle::ChangeSmallFlags(int id)
{
    SceneObject* flag = FitFlag(part_small_flag, small_flag_spawn, SmallFlagModel, id);
    if (!flag) return;
    flag->transform().SetLocalScale(small_flag_spawn->transform().LocalScale());
    // The flag has to be in part_small_flag already, because ChangeFlags finds the cloth through
    // it.
    ChangeFlags(0, id);
}

void ShowroomVehicle::ChangeBigFlags(int id)
{
    SceneObject* flag = FitFlag(part_big_flag, big_flag_spawn, BigFlagModel, id);
    if (!flag) return;
    // The big flag gets a local scale of one, while the small flag copies its spawn's scale.
    flag->transform().SetLocalScale(Vector3::one);
    ChangeFlags(1, id);
}

// Type 0 is the small flag and type 1 the big one. With no flag of that kind fitted nothing
// happens, and the picture is not loaded either.
void ShowroomVehicle::ChangeFlags(int type, int id)
{
    if (type == 1 && part_big_flag) {
        big_flag_texture = ChangeFlagTexture(id);
        // The picture belongs on the first child of the flag's first child. Each level is checked,
        // so a model built differently ends in the warning and not in a null access.
        const Transform* cloth = part_big_flag->transform().ChildCount() > 0 ? part_big_flag->transform().GetChild(0) : nullptr;
        const Transform* mesh = cloth && cloth->ChildCount() > 0 ? cloth->GetChild(0) : nullptr;
        MeshRenderer* renderer = mesh ? mesh->Owner().GetComponent<MeshRenderer>() : nullptr;
        if (!renderer) {
            Log::Warning("garage model: the big flag has no renderer two levels down; it shows no picture");
            return;
        }
        renderer->GetMaterial(0)->mainTexture = big_flag_texture;
    } else if (type == 0 && part_small_flag) {
        small_flag_texture = ChangeFlagTexture(id);
        MeshRenderer* renderer = part_small_flag->GetComponentInChildren<MeshRenderer>(true);
        // Slot 1 needs at least two materials: with one, 1 <= 1 holds and the flag is refused
        // before the slot is read.
        if (!renderer || renderer->materials.size() <= FlagPictureSlot) {
            Log::Warning("garage model: the small flag has no cloth material; it shows no picture");
            return;
        }
        renderer->GetMaterial(FlagPictureSlot)->mainTexture = small_flag_texture;
    }
}

std::shared_ptr<Texture> ShowroomVehicle::ChangeFlagTexture(int id) { return VehicleFlags::Picture(id); }

// ---- Wheels ----

void ShowroomVehicle::FitWheels(std::vector<Ref<SceneObject>>& wheels, const std::vector<Ref<SceneObject>>& pivots, int group,
                                const char* prefix, int id, int halfTurnedSlots)
{
    // Unlike the bolt-on parts, -1 does not leave the place empty: the truck gets wheel 0.
    int model = id == -1 ? DefaultWheel : id;
    if (!TuningCatalogue::Current().Lists(group, model)) {
        Log::Warning("garage model: tuning group ", group, " sells no wheel ", id, "; wheel ", DefaultWheel, " fitted");
        model = DefaultWheel;
    }
    // Tried before the loop removes anything, so a missing model switches all pivots to wheel 0
    // together. Wheel 0 itself is not tried here; if it is missing, PlaceAt warns and the slots
    // stay empty.
    if (model != DefaultWheel && !Resources::Load<SceneObject>(prefix + std::to_string(model))) {
        Log::Warning("garage model: no template '", prefix, model, "'; wheel ", DefaultWheel, " fitted");
        model = DefaultWheel;
    }
    const std::string path = prefix + std::to_string(model);
    // Keeps wheels and pivots matched index for index, even if the number of pivots has changed
    // since OnCreate.
    wheels.resize(pivots.size());
    for (size_t k = 0; k < pivots.size(); ++k) {
        // With a bound of 3, as for the front, slots 0 and 2 are turned; with 5, as for the rear,
        // slots 0, 2 and 4.
        const Quaternion r = IsHalfTurned(k, halfTurnedSlots) ? Quaternion::FromEuler({0, 180, 0}) : Quaternion{};
        Remove(wheels[k]);
        // A missing pivot still uses up its index, so the left and right sides of the later slots
        // do not swap.
        if (!pivots[k]) continue;
        Transform& pivot = pivots[k]->transform();
        SceneObject* wheel = PlaceAt(path, pivot);
        if (!wheel) continue;
        // Set relative to the pivot, so the wheel sits exactly on it and differs from its rotation
        // only by the half turn.
        wheel->transform().SetLocalPosition(Vector3::zero);
        wheel->transform().SetLocalRotation(r);
        wheels[k] = wheel;
    }
}

void ShowroomVehicle::ChangeFrontWheels(int id) { FitWheels(wheels_f, wheel_pivots_f, TuningCatalogue::FrontWheels, "Wheels/wheel_f_", id, 3); }
void ShowroomVehicle::ChangeRearWheels(int id) { FitWheels(wheels_r, wheel_pivots_r, TuningCatalogue::RearWheels, "Wheels/wheel_r_", id, 5); }
