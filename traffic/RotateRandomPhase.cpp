/*
 * A random multiple of `speed` offsets the object once at start; each frame then adds `speed`
 * scaled by the frame's time.
 */
#include "traffic/RotateRandomPhase.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(RotateRandomPhase, FIELD(speed))

void RotateRandomPhase::OnStart() { transform().Rotate(speed * Random::Value(), Space::Self); }

void RotateRandomPhase::OnFrame() { transform().Rotate(speed * Clock::Delta(), Space::Self); }
