/*
 * While the primary mouse button is held, a ray from the drive's camera through the pointer picks
 * a point in the world. The body struck there is pushed along the ray, then each body found within
 * the radius takes one explosion impulse centred on that point. Two thin bars stay behind for a
 * few seconds to show the view direction and the surface normal. A missing gameplay object,
 * controller, camera or hit ends the frame's work before anything is pushed.
 */
#include "career/ExplosionTest.h"

#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "truck/CameraController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

REGISTER_COMPONENT(ExplosionTest, FIELD(force), FIELD(radius))

namespace {

constexpr float ViewRayLength = 10;
constexpr float RayThickness = 0.03f;

} // namespace

void ExplosionTest::OnCreate() { gamePlay = SceneObject::FindFirst<MainGameplay>(); }

void ExplosionTest::OnFrame()
{
    if (!Input::GetKey(Key::Mouse0)) return;
    CameraController* controller = gamePlay ? gamePlay->main_camera.Get() : nullptr;
    const Camera* camera = controller ? controller->cam.Get() : nullptr;
    if (!camera) return;
    const Ray ray = camera->ScreenPointToRay(Input::MousePosition());
    const auto hit = Physics::Raycast(ray.origin, ray.direction);
    if (!hit) return;

    if (RigidBody* touched = hit->Body()) touched->AddForceAt(ray.direction * force, hit->point);
    // The overlap yields colliders, so a body with three of them would turn up three times and
    // take a triple impulse; the search keeps it once. Colliders without a body are passed over.
    std::vector<RigidBody*> blown;
    for (Collider* collider : Physics::OverlapSphere(hit->point, radius)) {
        RigidBody* body = collider->AttachedBody();
        if (body && std::find(blown.begin(), blown.end(), body) == blown.end()) blown.push_back(body);
    }
    for (RigidBody* body : blown) body->AddExplosionForce(force, hit->point, radius, 1, ForceMode::Impulse);

    Log::Info("explosion test at (", hit->point.x, ", ", hit->point.y, ", ", hit->point.z, ")");
    const Transform& view = controller->transform();
    DrawRay(view.Position(), view.Forward() * ViewRayLength, Color::red, ViewRaySeconds);
    DrawRay(hit->point, hit->normal, Color::green, NormalRaySeconds);
}

void ExplosionTest::DrawRay(Vector3 from, Vector3 direction, Color color, float seconds)
{
    const float length = direction.Magnitude();
    // Guards the division below: a zero direction has no heading to turn the bar to.
    if (length < Math::Epsilon) return;
    const Vector3 along = direction / length;
    // A ray straight up or down has no up of its own to turn about.
    const Vector3 up = std::fabs(Vector3::Dot(along, Vector3::up)) > 0.99f ? Vector3::forward : Vector3::up;
    SceneObject& bar = SceneObject::Create("DebugRay");
    // The box is centred on its position, so it sits half way along: a length of 10 puts the
    // centre 5 from the start.
    bar.transform().SetPositionAndRotation(from + direction * 0.5f, Quaternion::LookRotation(along, up));
    bar.transform().SetLocalScale({RayThickness, RayThickness, length});
    auto& renderer = bar.AddComponent<MeshRenderer>();
    renderer.primitive = PrimitiveMesh::Box;
    renderer.castShadows = false;
    auto material = std::make_shared<Material>("Unlit/Color");
    material->color = color;
    material->emission = color;
    renderer.SetSharedMaterial(0, material);
    Destroy(&bar, seconds);
}
