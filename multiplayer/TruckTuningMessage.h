#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>
#include <string>

// The parts, wheels, paint, plate and flags fitted to a player's truck.
class TruckTuningMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    // -1: no such part fitted.
    int32_t antenna_id = -1;
    int32_t beacon_id = -1;
    int32_t bullbar_id = -1;
    int32_t exhaust_id = -1;
    int32_t grillleds_id = -1;
    int32_t toprollbar_id = -1;
    int32_t framecover_id = -1;
    int32_t wheelsf_id = 0;
    int32_t wheelsr_id = 0;
    int32_t paint_id = 0;
    // Empty: no plate.
    std::string nameplate_id;
    int32_t small_flag_id = 0;
    int32_t big_flag_id = 0;
    int32_t flag_material_id = 0;
};
