#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <string>
#include <string_view>

class SceneObject;
class TrailerMultiplayer;
namespace ui {
class FloatingLabel;
}

// Another player's truck in the drive: a kinematic copy of its model that the room controller
// creates, poses and dresses from the records it receives. It never sends anything.
class VehicleMultiplayer : public Component {
public:
    // Set by the controller that created it.
    int participant_id = 0;  // the owner's member id in the room
    std::string username;
    Ref<ui::FloatingLabel> hud_text;

    // On the template.
    Ref<SceneObject> hud_text_pos;   // the point the name label follows
    Ref<SceneObject> trailer_attach; // its hitch

    Ref<TrailerMultiplayer> trailer;
    Ref<SceneObject> my_minimap_icon; // the icon's object on the minimap

    // The pose it glides along: the last received pose and the current leg.
    Vector3 syncPosition;
    Quaternion syncRotation = Quaternion::Identity();
    Vector3 syncVelocity;
    int syncSpeed = 0;
    Vector3 syncStartPosition;
    Vector3 syncEndPosition;
    float syncTime = 0;
    float syncDelay = 0;
    float lastSynchronizationTime = 0;

    // The tuning it wears, as last received; -1 is none.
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
    void TurnSignals(int dir);
    void Hazards(bool on);
    void Horn(bool on);
    void SpawnTrailer(int t_id);
    void DestroyTrailer();
    void ChangeTrailer(int trailer_id);

    // Tests watch what the controllers ask of a remote truck here: the operation's name and its
    // first argument (1 and 0 for a flag), reported as each call begins.
    static inline std::function<void(const VehicleMultiplayer&, std::string_view, int)> callObserver;

private:
    void Report(std::string_view call, int value) const
    {
        if (callObserver) callObserver(*this, call, value);
    }
};
