#include "traffic/RotatePivot180.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <memory>

REGISTER_COMPONENT(RotatePivot180, FIELD(Rotation))

void RotatePivot180::OnCreate()
{
    Rotation = Quaternion::FromEuler(0, 180, 0);
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    std::shared_ptr<Mesh> shared = renderer ? renderer->SharedMesh() : nullptr;
    if (!shared) return;
    // A copy of its own: the mesh may be a primitive or a file that other objects draw too.
    auto turned = std::make_shared<Mesh>(*shared);
    for (Vector3& vertex : turned->positions) vertex = Rotation * vertex;
    // A turn keeps every face's shape, so recalculated normals are the old ones turned with it.
    for (Vector3& normal : turned->normals) normal = Rotation * normal;
    turned->MarkChanged();
    renderer->SetMesh(std::move(turned));
}
