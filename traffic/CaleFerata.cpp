#include "traffic/CaleFerata.h"

#include "platform/engine/ComponentType.h"
#include "traffic/Barrier.h"

REGISTER_COMPONENT(CaleFerata, FIELD(simple), FIELD(bariera0), FIELD(bariera1), FIELD(already_done), FIELD(traffic_go))

void CaleFerata::Initiate()
{
    if (already_done) return;
    already_done = true;
    // Will lower the barriers, stop the traffic at the lines, ring the bell and send the train.
}
