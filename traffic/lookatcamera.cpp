/*
 * Turns the object each frame towards the main camera's position, with the height difference
 * removed.
 */
#include "traffic/lookatcamera.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

REGISTER_COMPONENT(lookatcamera)

void lookatcamera::OnFrame()
{
    const Camera* camera = Camera::Main();
    if (!camera) return;
    Vector3 toCamera = camera->transform().Position() - transform().Position();
    toCamera.y = 0;
    // A camera directly above or below leaves no horizontal direction to face, so the last
    // rotation is kept.
    if (toCamera.SqrMagnitude() < 1e-8f) return;
    transform().SetRotation(Quaternion::LookRotation(toCamera, Vector3::up));
}
