#include "platform/render/Polyline.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(Polyline, FIELD(points), FIELD(width), FIELD(capLength), FIELD(color), FIELD(texture), FIELD(shader))

namespace {

// The ribbon's side at a point: across the line in the ground plane, averaged at joins.
Vector3 SideAt(const std::vector<Vector3>& points, size_t i)
{
    const Vector3 before = i > 0 ? points[i] - points[i - 1] : Vector3::zero;
    const Vector3 after = i + 1 < points.size() ? points[i + 1] - points[i] : Vector3::zero;
    Vector3 along = before.Normalized() + after.Normalized();
    along.y = 0;
    if (along.SqrMagnitude() < 1e-8f) along = Vector3::forward;
    return Vector3::Cross(Vector3::up, along.Normalized());
}

void AddUpFacing(std::vector<uint32_t>& indices, const std::vector<Vector3>& positions, uint32_t a, uint32_t b, uint32_t c)
{
    const Vector3 normal = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (normal.y >= 0) indices.insert(indices.end(), {a, b, c});
    else indices.insert(indices.end(), {a, c, b});
}

// The points with the first and the last moved outward along their segments by the cap length;
// a zero-length end segment has no direction and stays.
std::vector<Vector3> WithCaps(std::vector<Vector3> points, float capLength)
{
    if (points.size() < 2 || capLength == 0) return points;
    const Vector3 first = (points[0] - points[1]).Normalized();
    const Vector3 last = (points[points.size() - 1] - points[points.size() - 2]).Normalized();
    points.front() = points.front() + first * capLength;
    points.back() = points.back() + last * capLength;
    return points;
}

}  // namespace

void Polyline::OnCreate()
{
    Renderer();
    Apply();
}

MeshRenderer& Polyline::Renderer()
{
    if (!renderer_) {
        MeshRenderer* existing = Owner().GetComponent<MeshRenderer>();
        renderer_ = existing ? existing : &Owner().AddComponent<MeshRenderer>();
        renderer_->castShadows = false;
    }
    return *renderer_;
}

void Polyline::SetTexture(std::shared_ptr<Texture> texture)
{
    this->texture = std::move(texture);
    Apply();
}

void Polyline::Apply()
{
    Mesh& mesh = *mesh_;
    mesh.positions.clear();
    mesh.uvs.clear();
    mesh.normals.clear();
    mesh.submeshes.assign(1, {});
    // Points are in world space; the ribbon is built in the object's space so it draws where they are.
    const Matrix4 toLocal = transform().WorldToLocal();
    const std::vector<Vector3> drawn = WithCaps(points, capLength);
    float travelled = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (i > 0) travelled += Vector3::Distance(drawn[i], drawn[i - 1]);
        const Vector3 side = SideAt(drawn, i) * (width * 0.5f);
        const float v = width > 0 ? travelled / width : 0;
        mesh.positions.push_back(toLocal.MultiplyPoint3x4(drawn[i] - side));
        mesh.positions.push_back(toLocal.MultiplyPoint3x4(drawn[i] + side));
        mesh.uvs.insert(mesh.uvs.end(), {Vector2{0, v}, Vector2{1, v}});
        mesh.normals.insert(mesh.normals.end(), {Vector3::up, Vector3::up});
        if (i > 0) {
            const auto base = static_cast<uint32_t>(2 * (i - 1));
            AddUpFacing(mesh.submeshes[0], mesh.positions, base, base + 1, base + 3);
            AddUpFacing(mesh.submeshes[0], mesh.positions, base, base + 3, base + 2);
        }
    }
    mesh.MarkChanged();
    MeshRenderer& renderer = Renderer();
    renderer.SetMesh(drawn.size() >= 2 ? mesh_ : nullptr);
    // Routes are drawn in their own colour whatever the light, unless told otherwise.
    MaterialPtr material = renderer.GetMaterial();
    material->shader = shader;
    material->color = color;
    material->mainTexture = texture;
}
