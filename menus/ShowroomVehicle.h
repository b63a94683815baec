#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>
#include <vector>

class MainGameplay;
class MeshRenderer;
class SceneObject;
class Texture;

// The display copy of a truck in the garage and on the main menu: fits whatever tuning the
// player picks (bolt-on parts, wheels, paint, flags, plate) and carries the truck's sales data.
class ShowroomVehicle : public Component {
public:
    Ref<MainGameplay> main; // set when the model is spawned
    int id = 0;             // the truck id this template shows
    Ref<SceneObject> tuning_buttons;
    MaterialPtr main_material;
    MaterialPtr framecover_material;

    Ref<SceneObject> antenna_spawn, beacon_spawn, bullbar_spawn, exhaust_spawn, grill_leds_spawn, nameplate_spawn,
        top_rollbar_spawn, framecover_spawn, small_flag_spawn, big_flag_spawn;
    Ref<SceneObject> part_antenna, part_beacon, part_bullbar, part_exhaust, part_grill_leds, part_nameplate,
        part_top_rollbar, part_framecover, part_small_flag, part_big_flag;
    std::vector<Ref<SceneObject>> wheel_pivots_f, wheel_pivots_r;
    std::vector<Ref<SceneObject>> wheels_f, wheels_r;
    Ref<SceneObject> light_halo_fl, light_halo_fr, light_halo_rl, light_halo_rr;

    int truck_price = 85000;
    int truck_hp = 500;
    int truck_torque = 2500;
    int truck_weight = 5000;
    std::string truck_chassis = "4x2";
    int truck_fueltank = 1200;
    std::shared_ptr<Texture> small_flag_texture, big_flag_texture;
    // The body's renderers that wear the paint: at creation they take this model's own copy of
    // `main_material`, so a repaint shows on them and on no other copy of the template.
    std::vector<Ref<MeshRenderer>> paint_renderers;

    void OnCreate() override;

    void ActivateTuning(bool on);
    void Deactivate();
    void ChangePaint(int id);
    void ChangeAntenna(int id);
    void ChangeBeacon(int id);
    void ChangeBullbar(int id);
    void ChangeExhaust(int id);
    void ChangeGrillLeds(int id);
    void ChangeNamePlate(int id);
    void ChangeTopRollbar(int id);
    void ChangeFrameCovers(int id);
    void ChangeSmallFlags(int id);
    void ChangeBigFlags(int id);
    void ChangeFlags(int type, int id);
    std::shared_ptr<Texture> ChangeFlagTexture(int id);
    void ChangeBlowoff(int id);
    void ChangeFrontWheels(int id);
    void ChangeRearWheels(int id);
    void ChangeNamePlateText(std::string txt);

private:
    // Removes the kind's fitted part, then fits part `id` of the tuning group from the resource
    // prefix + id at the spawn, unless `id` is -1 or the garage sells no such part; the new part
    // or none.
    SceneObject* FitPart(Ref<SceneObject>& fitted, const Ref<SceneObject>& spawn, int group, const char* prefix, int id);
    // Removes a fitted flag and fits the one flag model at the spawn, unless `id` is -1.
    SceneObject* FitFlag(Ref<SceneObject>& fitted, const Ref<SceneObject>& spawn, const char* resource, int id);
    void FitWheels(std::vector<Ref<SceneObject>>& wheels, const std::vector<Ref<SceneObject>>& pivots, int group,
                   const char* prefix, int id, int halfTurnedSlots);
    void TakeOwnPaint();
};
