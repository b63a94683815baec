/*
 * Turns an object every frame: a rate of 90 over 0.02 s gives 1.8 degrees.
 */
#include "traffic/Rotate.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(Rotate, FIELD(axis), FIELD(rate))

void Rotate::OnFrame() { transform().Rotate(axis * (Clock::Delta() * rate), Space::Self); }
