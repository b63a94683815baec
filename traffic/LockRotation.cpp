/*
 * Stores the world rotation at creation and writes it back in every late frame.
 */
#include "traffic/LockRotation.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(LockRotation, FIELD(rotation))

void LockRotation::OnCreate() { rotation = transform().Rotation(); }

void LockRotation::OnLateFrame() { transform().SetRotation(rotation); }
