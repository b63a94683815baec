#include "menus/Button3D.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

REGISTER_COMPONENT(Button3D, FIELD(group_id))

void Button3D::OnCreate()
{
    if (SceneObject* camera = SceneObject::Find("GarageCamera")) garage_cam = camera->GetComponent<Camera>();
}

void Button3D::OnLateFrame()
{
    if (!garage_cam) return;
    // Turned the same way as the camera looks, so the button's face is read from the camera.
    transform().SetRotation(Quaternion::LookRotation(-garage_cam->transform().Forward()));
}
