/*
 * Turns a camera's pose and lens fields into matrices, pixel sizes and rays, and finds the enabled
 * cameras. Enabling registers the camera with the current render world and disabling removes it,
 * and the static lookups read that list. The pixel size gives the aspect, the aspect shapes the
 * projection, and projection and view together carry points to pixels and pixels back to rays.
 * Nothing is cached here, so a changed field counts from the next call.
 */
#include "platform/render/Camera.h"

#include "platform/engine/ComponentType.h"
#include "platform/math/Vector4.h"
#include "platform/render/RenderWorld.h"
#include "platform/screen/Screen.h"

#include <algorithm>

REGISTER_ENUM(CameraClear, {"SolidColor", 0}, {"DepthOnly", 1}, {"Nothing", 2}, {"Sky", 3})
REGISTER_COMPONENT(Camera, FIELD(fieldOfView), FIELD(orthographic), FIELD(orthographicSize), FIELD(nearClip),
                   FIELD(farClip), FIELD(layerCullDistances), FIELD(cullingMask), FIELD(backgroundColor),
                   FIELD(clearFlags), FIELD(depth))

void Camera::OnEnable() { RenderWorld::Current().Add(*this); }
void Camera::OnDisable() { RenderWorld::Current().Remove(*this); }

Camera* Camera::Main()
{
    // The list is in drawing order, so of several tagged cameras the one that draws earliest wins.
    for (Camera* camera : RenderWorld::Current().CamerasInOrder())
        if (camera->Owner().CompareTag("MainCamera")) return camera;
    return nullptr;
}

std::vector<Camera*> Camera::AllEnabled() { return RenderWorld::Current().CamerasInOrder(); }

float Camera::CullDistanceFor(int layer) const
{
    const float distance = (layer >= 0 && layer < LayerCount) ? layerCullDistances[static_cast<size_t>(layer)] : 0.0f;
    // A layer can shorten the view but not extend it: with farClip 1000, a distance of 50 gives
    // 50, 2000 gives 1000, and 0 or a layer out of range gives 1000.
    return distance > 0.0f ? std::min(distance, farClip) : farClip;
}

int Camera::PixelWidth() const
{
    const int full = targetTexture ? targetTexture->Width() : Screen::Width();
    // Adding 0.5 rounds to the nearest pixel (half of 1919 is 959.5, so 960), and the minimum of 1
    // keeps Aspect from dividing by zero.
    return std::max(1, static_cast<int>(full * viewport.width + 0.5f));
}

int Camera::PixelHeight() const
{
    const int full = targetTexture ? targetTexture->Height() : Screen::Height();
    return std::max(1, static_cast<int>(full * viewport.height + 0.5f));
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Matrix4 Camera::ViewMatrix() const
{
    const Transform& pose = transform();
    return Matrix4::TRS(pose.Position(), pose.Rotation(), Vector3::one).Inverse();
}

Matrix4 Camera::ProjectionMatrix() const
{
    const float aspect = Aspect();
    if (orthographic)
        return Matrix4::Ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize, orthographicSize,
                              nearClip, farClip);
    return Matrix4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    const Vector3 inView = ViewMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4{inView, 1.0f};
    const float w = clip.w != 0.0f ? clip.w : 1.0f;
    const float width = static_cast<float>(PixelWidth());
    const float height = static_cast<float>(PixelHeight());
    // After the division x and y run -1..1 across the view, so 0.5 on a width of 1920 lands at
    // 0.75 * 1920 = 1440.
    return {(clip.x / w * 0.5f + 0.5f) * width, (clip.y / w * 0.5f + 0.5f) * height, inView.z};
}

Ray Camera::ScreenPointToRay(Vector2 pixel) const
{
    const Matrix4 clipToWorld = (ProjectionMatrix() * ViewMatrix()).Inverse();
    const float x = pixel.x / PixelWidth() * 2.0f - 1.0f;
    const float y = pixel.y / PixelHeight() * 2.0f - 1.0f;
    const Vector3 nearPoint = clipToWorld.MultiplyPoint({x, y, 0.0f});
    const Vector3 farPoint = clipToWorld.MultiplyPoint({x, y, 1.0f});
    // Perspective rays all leave from the camera, while orthographic ones are parallel and start
    // at their own pixel's point on the near plane.
    return Ray(orthographic ? nearPoint : transform().Position(), farPoint - nearPoint);
}
