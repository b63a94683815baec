#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AudioSource;
class MainGameplay;
class MeshRenderer;
class MpGPSTruck;
class RigidBody;
class SceneObject;
class TrailerMultiplayer;
class VehicleLight;
namespace ui {
class FloatingLabel;
}

// Another player's truck in the drive: a kinematic copy of its model that the room controller
// creates, poses and dresses from the records it receives. It glides one record behind the
// sender, shows the sender's lamps, horn and tuning and pulls a remote trailer. It never sends
// anything.
class VehicleMultiplayer : public Component {
public:
    // Beyond these distances from the player's truck the name hides and the wheels stand still.
    static constexpr float LabelDistance = 200.0f;
    static constexpr float WheelDistance = 50.0f;
    static constexpr int PartLayer = 24; // mounted parts, wheels and flags
    static constexpr float MinimapHeight = 1005.0f;

    // --- links
    Ref<MainGameplay> main;      // found at creation on "Main"
    Ref<RigidBody> rigidbody;    // its own, kinematic
    Ref<SceneObject> CenterOfMass;
    Ref<TrailerMultiplayer> trailer;
    Ref<SceneObject> trailer_attach;  // its hitch
    // The minimap icon's object (its MpGPSTruck on it): the controller that drops the truck
    // destroys it with the truck.
    Ref<SceneObject> my_minimap_icon;
    Ref<ui::FloatingLabel> hud_text;  // set by the controller
    Ref<SceneObject> hud_text_pos;    // the point the name label follows

    // --- identity, set by the controller that created it
    int participant_id = 0;  // the owner's member id in the room
    std::string username;

    // --- the pose it glides along: the last received pose and the current leg
    Vector3 syncPosition;
    Quaternion syncRotation = Quaternion::Identity();
    Vector3 syncVelocity;
    int syncSpeed = 0;
    Vector3 syncStartPosition;
    Vector3 syncEndPosition;
    float syncTime = 0;
    float syncDelay = 0;
    float lastSynchronizationTime = 0;

    // --- lamps
    bool lights_state = false;
    bool hazards = false;
    bool leftBlinkers = false;
    bool rightBlinkers = false;
    float last_update_blinkers = 0;
    int headlight_phase = 0;
    Ref<SceneObject> projection_light; // the headlights' pool on the road (a Projector on it)
    std::vector<Ref<VehicleLight>> stops, blinkers_left, blinkers_right, low_beam, high_beam, rear_lights;
    Ref<VehicleLight> bullbar_lights, grill_lights, toprollbar_lights; // of mounted parts, none without
    Ref<AudioSource> sound_horn;
    Ref<AudioSource> sound_engine;

    // --- body: the template's paint and this truck's own copies of it
    Ref<MeshRenderer> cabin_renderer;
    Ref<MeshRenderer> door_renderer;
    MaterialPtr main_material, framecover_material;
    MaterialPtr m_main_material, m_framecover_material;

    // --- tuning: where parts go, what is mounted and the ids last received
    Ref<SceneObject> antenna_spawn, beacon_spawn, bullbar_spawn, exhaust_spawn, grill_leds_spawn, nameplate_spawn,
        top_rollbar_spawn, framecover_spawn, small_flag_spawn, big_flag_spawn;
    Ref<SceneObject> part_antenna, part_beacon, part_bullbar, part_exhaust, part_grill_leds, part_nameplate,
        part_top_rollbar, part_framecover, part_small_flag, part_big_flag;
    std::vector<Ref<SceneObject>> wheel_pivots_f, wheel_pivots_r; // left then right per axle
    std::vector<Ref<SceneObject>> wheels_f, wheels_r;
    int antenna_id = -1, beacon_id = -1, bullbar_id = -1, exhaust_id = -1, grillleds_id = -1, toprollbar_id = -1,
        framecover_id = -1;
    std::string nameplate_id;
    int wheelsf_id = 0, wheelsr_id = 0, paint_id = 0;
    int small_flag_id = -1, big_flag_id = -1, flag_material_id = 0;

    // Takes all fourteen values at once, then wears them.
    void SetTuning(int m_antenna_id, int m_beacon_id, int m_bullbar_id, int m_exhaust_id, int m_grill_leds_id,
                   int m_top_rollbar_id, int m_framecover_id, const std::string& m_nameplate_id, int m_wheelsf_id,
                   int m_wheelsr_id, int m_paint_id, int m_small_flag_id, int m_big_flag_id, int m_flag_material_id);
    void ApplyTuning();
    void Headlights(int phase);
    void StopLights(int s);
    void RearLights(int s);
    // A received pose starts the next leg: from where the truck stands to the last pose moved on
    // by its velocity over the measured gap. Room and server play take poses alike.
    void TakePose(Vector3 position, Vector3 euler, int speed);
    // A received lamp and horn record; -50 marks a field that did not change, blinkers below 10
    // signal a side, 10 and 20 put the hazards off and on.
    void TakeStats(int horn, int blinkers, int headlights, int stoplights, int rearlights);
    void TurnSignals(int dir);
    void Hazards(bool on);
    void Horn(bool on);
    void SpawnTrailer(int t_id);
    void DestroyTrailer();
    void ChangeTrailer(int trailer_id);

    // One side's signal lamps of truck and trailer (-1 left, 1 right) lit or dark; 0 puts both
    // out and clears both signals.
    void Blinkers(int dir, bool b);
    void HazardLights(bool on);
    // Puts flag `flag_material_id`'s picture on the small flag (type 0) or the big flag (type 1).
    void ChangeFlags(int type, int id);
    // The picture of flag `id` (the flag table's fallback for an id it does not hold).
    std::shared_ptr<Texture> ChangeFlags(int id);

    void OnCreate() override;
    void OnLateFrame() override;

    // Tests watch what the controllers ask of a remote truck here: the operation's name and its
    // first argument (1 and 0 for a flag), reported as each call begins.
    static inline std::function<void(const VehicleMultiplayer&, std::string_view, int)> callObserver;

private:
    void Report(std::string_view call, int value) const
    {
        if (callObserver) callObserver(*this, call, value);
    }

    float DistanceToPlayer() const;
    void Glide(float delta);
    void PlaceAt(Vector3 position, Quaternion rotation);
    void ShowName(bool shown);
    void TurnWheels();
    void BlinkStep();
    void MakeMinimapIcon();
    void TakeOwnPaint();
    void Paint(int paintId);
    SceneObject* MountPart(Ref<SceneObject>& part, const Ref<SceneObject>& spawn, int group, const std::string& path, int partId);
    void MountNamePlate();
    void MountWheels(std::vector<Ref<SceneObject>>& wheels, const std::vector<Ref<SceneObject>>& pivots, int group,
                     const char* prefix, int wheelId);
    void MountFlags();
    Ref<VehicleLight> TakePartLamp(SceneObject* part) const;
    void SetPartLamp(const Ref<VehicleLight>& lamp, bool on) const;
    // The lamp operations without the report: the truck's own start-up uses them too.
    void SetHeadlights(int phase);
    void SetStopLights(int s);
    void SetRearLights(int s);
    void RemoveTrailer();

    bool placed_ = false;   // the first pose record has put the truck where it is
    float placedAt_ = 0;    // that record's time
};
