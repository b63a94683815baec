#include "multiplayer/VehicleMultiplayer.h"

#include "multiplayer/TrailerMultiplayer.h"
#include "platform/engine/ComponentType.h"
#include "platform/ui/FloatingLabel.h"

REGISTER_COMPONENT(VehicleMultiplayer, FIELD(hud_text_pos), FIELD(trailer_attach))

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
    ApplyTuning();
}

void VehicleMultiplayer::ApplyTuning()
{
    // Will build the parts, wheels, paint and flags of the id fields on the remote truck.
}

void VehicleMultiplayer::Headlights(int phase)
{
    Report("Headlights", phase);
    // Will light the dipped or main beams and the part lamps of the phase.
}

void VehicleMultiplayer::StopLights(int s)
{
    Report("StopLights", s);
    // Will light the brake lamps of truck and trailer when s is 1.
}

void VehicleMultiplayer::RearLights(int s)
{
    Report("RearLights", s);
    // Will light the reversing lamps of truck and trailer when s is 1.
}

void VehicleMultiplayer::TurnSignals(int dir)
{
    Report("TurnSignals", dir);
    // Will set the indicator side that the blink step flashes.
}

void VehicleMultiplayer::Hazards(bool on)
{
    Report("Hazards", on ? 1 : 0);
    // Will switch the hazard flashing, putting out a turn signal first.
}

void VehicleMultiplayer::Horn(bool on)
{
    Report("Horn", on ? 1 : 0);
    // Will play or stop the horn loop.
}

void VehicleMultiplayer::SpawnTrailer(int t_id)
{
    Report("SpawnTrailer", t_id);
    // Will create the remote trailer t_id at the hitch, turned to the truck's yaw.
}

void VehicleMultiplayer::DestroyTrailer()
{
    Report("DestroyTrailer", 0);
    // Will remove the remote trailer.
}

void VehicleMultiplayer::ChangeTrailer(int trailer_id)
{
    Report("ChangeTrailer", trailer_id);
    DestroyTrailer();
    SpawnTrailer(trailer_id);
}
