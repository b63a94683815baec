/*
 * Registers the test types by name, so JSON content can set the listed fields; starts is not among
 * them.
 */
#include "ContentFixture.h"

#include "platform/engine/ComponentType.h"

REGISTER_ENUM(MarkerMode, {"Slow", 0}, {"Fast", 1})
REGISTER_COMPONENT(Marker, FIELD(count), FIELD(speed), FIELD(label), FIELD(offset), FIELD(tint), FIELD(target),
                   FIELD(peer), FIELD(prefab), FIELD(list), FIELD(mode), FIELD(settings))
REGISTER_ASSET(TestSettings, FIELD(volume), FIELD(names))
