// What the scene's triggers tell an AI car, by their tags, and what it does on hitting the
// player's truck.
#include "traffic/AI_Car.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "traffic/Barrier.h"
#include "traffic/CaleFerata.h"
#include "traffic/CheckLane.h"
#include "traffic/SemaforPart.h"

#include <string_view>

namespace {

// The two tags are handled alike: whether the car waits is read from the part's isOn at each
// physics step, not from the tag.
bool IsStopLine(std::string_view tag) { return tag == "semaforOn" || tag == "semaforOff"; }

CaleFerata* CrossingOf(const Collider& stopLine)
{
    // The crossing's state sits on the stop line's parent. With no parent or no CaleFerata there
    // the result is null, which holds no car.
    const SceneObject* parent = stopLine.Owner().Parent();
    return parent ? parent->GetComponent<CaleFerata>() : nullptr;
}

} // namespace

// Entering a zone mostly just records a reference or flag; DecideGoOrStop acts on the references
// at the next physics step, the traffic light before the crossings and the lane.
void AI_Car::OnTriggerEnter(Collider& trigger)
{
    SceneObject& zone = trigger.Owner();
    const std::string_view tag = zone.tag;
    if (IsStopLine(tag)) {
        semafor = zone.GetComponent<SemaforPart>();
    } else if (tag == "caleferata_stop") {
        caleferata = CrossingOf(trigger);
    } else if (tag == "traffic_stop_trecere") {
        // The zone object itself is the signal: the car waits while it is active in the hierarchy.
        trecere_pietoni = &zone;
    } else if (tag == "traffic_blinkL") {
        blinking_left = true;
        blinking_right = false;
    } else if (tag == "traffic_blinkR") {
        blinking_left = false;
        blinking_right = true;
    } else if (tag == "traffic_blinkStop") {
        blinking_left = blinking_right = false;
        // Flash writes the lamps only while a flag is set, so lamps caught lit would stay lit
        // without this.
        IndicatorsOff();
    } else if (tag == "low_speed") {
        hw_max_speed = LowSpeed;
    } else if (tag == "start_lane_check") {
        if (const CheckLane* check = zone.GetComponent<CheckLane>()) {
            lane = check->lane;
            checking_lane = true;
        }
    } else if (tag == "lane_check") {
        // Only the first check after a start_lane_check drops the lane here.
        if (checking_lane) {
            checking_lane = false;
            lane = nullptr;
        }
    } else if (tag == "barrier") {
        if (Barrier* gate = zone.GetComponentInParent<Barrier>()) gate->Open();
    }
}

void AI_Car::OnTriggerExit(Collider& trigger)
{
    SceneObject& zone = trigger.Owner();
    const std::string_view tag = zone.tag;
    if (IsStopLine(tag)) {
        semafor = nullptr;
    } else if (tag == "caleferata_stop" || tag == "caleferata_go") {
        caleferata = nullptr;
    } else if (tag == "traffic_stop_trecere") {
        trecere_pietoni = nullptr;
    } else if (tag == "low_speed") {
        // A car goes from 12 to 7 m/s in the zone and back to 12; a truck has 7 throughout.
        hw_max_speed = isTruck ? TruckHighwaySpeed : CarHighwaySpeed;
    } else if (tag == "lane_check") {
        lane = nullptr;
    } else if (tag == "barrier") {
        if (Barrier* gate = zone.GetComponentInParent<Barrier>()) gate->Close();
    }
}

// The player's truck and trailer carry the tag "Car": whoever hits them puts the hazards on.
void AI_Car::OnContactEnter(const Contact& contact)
{
    const SceneObject* other = contact.Object();
    // The hazards stay on until Initiate clears them for the next drive.
    if (other && other->tag == "Car") avarii = true;
}
