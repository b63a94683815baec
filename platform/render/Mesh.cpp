/*
 * Builds primitive meshes in code, reads others from JSON and measures both. The builders append
 * through AddVertex, AddTriangle and AddQuad, which fill the vertex arrays and the first submesh,
 * so a new mesh must still have its default index list. Primitive holds its meshes until exit,
 * while LoadFile keeps weak references and goes to ReadFile when none is alive. Both give one mesh
 * to several holders, so a change to its arrays shows for all of them.
 */
#include "platform/render/Mesh.h"

#include "platform/engine/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/resources/ContentRoots.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Adds a triangle wound so that its face points along outward.
void AddTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, Vector3 outward)
{
    // The cross product gives the side the order a, b, c faces; when it points against outward,
    // swapping b and c turns the face round. Callers can therefore pass corners in either order.
    const Vector3 normal = Vector3::Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    auto& indices = mesh.submeshes[0];
    if (Vector3::Dot(normal, outward) >= 0) indices.insert(indices.end(), {a, b, c});
    else indices.insert(indices.end(), {a, c, b});
}

uint32_t AddVertex(Mesh& mesh, Vector3 position, Vector3 normal, Vector2 uv)
{
    // The three arrays grow together, so one index serves position, normal and uv.
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

// A flat quad from a corner and two edges, facing normal.
void AddQuad(Mesh& mesh, Vector3 corner, Vector3 edgeU, Vector3 edgeV, Vector3 normal)
{
    // Each quad gets four vertices of its own, even where it touches another, so its normal stays
    // flat and its uvs run from 0 to 1. The two triangles share the diagonal from a to c.
    const uint32_t a = AddVertex(mesh, corner, normal, {0, 0});
    const uint32_t b = AddVertex(mesh, corner + edgeU, normal, {1, 0});
    const uint32_t c = AddVertex(mesh, corner + edgeU + edgeV, normal, {1, 1});
    const uint32_t d = AddVertex(mesh, corner + edgeV, normal, {0, 1});
    AddTriangle(mesh, a, b, c, normal);
    AddTriangle(mesh, a, c, d, normal);
}

template <class T, size_t N> bool ReadTuples(const nlohmann::json& json, const char* key, std::vector<T>& out)
{
    auto found = json.find(key);
    // A missing key counts as success and leaves out as it was, which makes the array optional to
    // the caller.
    if (found == json.end()) return true;
    // The flat list must divide evenly: with N = 3, nine numbers give three vectors and eight are
    // refused.
    if (!found->is_array() || found->size() % N != 0) return false;
    out.resize(found->size() / N);
    for (size_t i = 0; i < out.size(); ++i) {
        std::array<float, N> values{};
        for (size_t k = 0; k < N; ++k) {
            const auto& number = (*found)[i * N + k];
            // A failure here leaves out resized and partly filled, so the caller has to drop the
            // mesh.
            if (!number.is_number()) return false;
            values[k] = number.get<float>();
        }
        if constexpr (N == 3) out[i] = {values[0], values[1], values[2]};
        else out[i] = {values[0], values[1]};
    }
    return true;
}

}  // namespace

Bounds Mesh::LocalBounds() const
{
    if (positions.empty()) return {};
    // The count catches vertices added or removed without MarkChanged; moving vertices in place
    // keeps the count, so only MarkChanged makes that visible here. The version starts at 1 and
    // the cached one at 0, so the first call on a filled mesh always measures.
    if (boundsVersion_ == version_ && boundsCount_ == positions.size()) return boundsCache_;
    Vector3 low = positions[0];
    Vector3 high = positions[0];
    for (const Vector3& p : positions) {
        low = Vector3::Min(low, p);
        high = Vector3::Max(high, p);
    }
    boundsCache_ = Bounds::FromMinMax(low, high);
    boundsVersion_ = version_;
    boundsCount_ = positions.size();
    return boundsCache_;
}

int Mesh::TriangleCount() const
{
    size_t indices = 0;
    for (const auto& submesh : submeshes) indices += submesh.size();
    // Indices are summed before dividing: submeshes of 12 and 6 indices give 18 / 3 = 6 triangles.
    return static_cast<int>(indices / 3);
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveMesh kind)
{
    // The object table must outlive these meshes: touching it first makes it go after them at exit.
    static std::array<std::shared_ptr<Mesh>, 6> cache = (ObjectTable::LiveCount(), std::array<std::shared_ptr<Mesh>, 6>{});
    // The enum value is the array index, so a new primitive needs a larger array as well as a case
    // below. The slot for None stays null, and the others are built on first request.
    auto& slot = cache[static_cast<size_t>(kind)];
    if (slot || kind == PrimitiveMesh::None) return slot;
    switch (kind) {
    case PrimitiveMesh::Box: slot = MakeBox(Vector3::one); break;
    case PrimitiveMesh::Sphere: slot = MakeSphere(0.5f, 24, 16); break;
    case PrimitiveMesh::Cylinder: slot = MakeCylinder(0.5f, 2.0f, 24); break;
    case PrimitiveMesh::Plane: slot = MakePlane(10.0f, 10); break;
    case PrimitiveMesh::Quad: slot = MakeQuad(1.0f); break;
    case PrimitiveMesh::None: break;
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::MakeBox(Vector3 size)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    // Half sizes put the origin at the box's centre. For size 1 the first face starts at (-0.5,
    // -0.5, 0.5) and spans 1 along x and y. Six separate quads make 24 vertices, which keeps the
    // edges hard.
    const Vector3 h = size * 0.5f;
    AddQuad(*mesh, {-h.x, -h.y, h.z}, {2 * h.x, 0, 0}, {0, 2 * h.y, 0}, Vector3::forward);
    AddQuad(*mesh, {h.x, -h.y, -h.z}, {-2 * h.x, 0, 0}, {0, 2 * h.y, 0}, Vector3::back);
    AddQuad(*mesh, {h.x, -h.y, h.z}, {0, 0, -2 * h.z}, {0, 2 * h.y, 0}, Vector3::right);
    AddQuad(*mesh, {-h.x, -h.y, -h.z}, {0, 0, 2 * h.z}, {0, 2 * h.y, 0}, Vector3::left);
    AddQuad(*mesh, {-h.x, h.y, -h.z}, {2 * h.x, 0, 0}, {0, 0, 2 * h.z}, Vector3::up);
    AddQuad(*mesh, {-h.x, -h.y, h.z}, {2 * h.x, 0, 0}, {0, 0, -2 * h.z}, Vector3::down);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeSphere(float radius, int segments, int rings)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    // Rings run from the top pole (polar 0) to the bottom one (polar pi), both included. Each ring
    // also repeats its first position at the end, so u can reach 1 at the seam instead of jumping
    // back to 0. With 24 segments and 16 rings that is 25 * 17 = 425 vertices. Both counts are
    // divisors and must be positive.
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = Math::Pi * ring / rings;
        for (int segment = 0; segment <= segments; ++segment) {
            const float azimuth = 2 * Math::Pi * segment / segments;
            const Vector3 normal{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
            AddVertex(*mesh, normal * radius, normal, {static_cast<float>(segment) / segments, 1.0f - static_cast<float>(ring) / rings});
        }
    }
    // Must match the order in which the vertices were added: with 24 segments a ring takes 25, so
    // ring 1, segment 0 is index 25.
    const auto at = [segments](int ring, int segment) { return static_cast<uint32_t>(ring * (segments + 1) + segment); };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const uint32_t a = at(ring, segment), b = at(ring, segment + 1), c = at(ring + 1, segment + 1), d = at(ring + 1, segment);
            // The sphere is centred on the origin, so the sum of two opposite corners points out
            // through the patch.
            const Vector3 outward = mesh->positions[a] + mesh->positions[c];
            // At the top pole a and b coincide, and at the bottom pole c and d do, so the triangle
            // using both would have no area and is left out.
            if (ring != 0) AddTriangle(*mesh, a, b, c, outward);
            if (ring != rings - 1) AddTriangle(*mesh, a, c, d, outward);
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeCylinder(float radius, float height, int segments)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cylinder";
    const float half = height * 0.5f;
    // The caps have their own centre and rim vertices because their normals point straight up or
    // down, unlike those of the side.
    const uint32_t topCentre = AddVertex(*mesh, {0, half, 0}, Vector3::up, {0.5f, 0.5f});
    const uint32_t bottomCentre = AddVertex(*mesh, {0, -half, 0}, Vector3::down, {0.5f, 0.5f});
    for (int segment = 0; segment < segments; ++segment) {
        const float a0 = 2 * Math::Pi * segment / segments;
        const float a1 = 2 * Math::Pi * (segment + 1) / segments;
        const Vector3 n0{std::cos(a0), 0, std::sin(a0)};
        const Vector3 n1{std::cos(a1), 0, std::sin(a1)};
        const Vector3 p0 = n0 * radius, p1 = n1 * radius;
        // The side is flat-shaded: one quad per segment, with the normal halfway between its two
        // edge directions. With 24 segments each facet turns 15 degrees.
        AddQuad(*mesh, p0 + Vector3{0, -half, 0}, p1 - p0, {0, height, 0}, (n0 + n1).Normalized());
        const uint32_t t0 = AddVertex(*mesh, p0 + Vector3{0, half, 0}, Vector3::up, {0, 0});
        const uint32_t t1 = AddVertex(*mesh, p1 + Vector3{0, half, 0}, Vector3::up, {0, 0});
        AddTriangle(*mesh, topCentre, t0, t1, Vector3::up);
        const uint32_t b0 = AddVertex(*mesh, p0 - Vector3{0, half, 0}, Vector3::down, {0, 0});
        const uint32_t b1 = AddVertex(*mesh, p1 - Vector3{0, half, 0}, Vector3::down, {0, 0});
        AddTriangle(*mesh, bottomCentre, b0, b1, Vector3::down);
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakePlane(float size, int cells)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    // For size 10 and 10 cells, step is 1 and start is -5, so the last cell runs from 4 to 5. Each
    // cell is a full quad, so the uvs start again in every one.
    const float step = size / cells;
    const float start = -size * 0.5f;
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
            AddQuad(*mesh, {start + column * step, 0, start + row * step}, {step, 0, 0}, {0, 0, step}, Vector3::up);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeQuad(float size)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    const float h = size * 0.5f;
    // The edges' cross product points along +z, against the requested normal, so AddTriangle swaps
    // both triangles and the indices become 0, 2, 1 and 0, 3, 2.
    AddQuad(*mesh, {-h, -h, 0}, {size, 0, 0}, {0, size, 0}, Vector3::back);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadFile(const std::string& path)
{
    // Many renderers name the same file (every lamp post); they share one mesh while any holds it.
    static std::map<std::string, std::weak_ptr<Mesh>> loaded;
    // The key is the path as given, not the file it resolves to, so two spellings of one file load
    // two meshes.
    if (auto cached = loaded[path].lock()) return cached;
    // Content names its mesh files by resource path ("TuningParts/small_flag_0.mesh.json").
    std::string file = path;
    // Absolute paths, and relative ones that fail the check or are not found under resources, are
    // opened as given.
    if (std::filesystem::path(path).is_relative() && ContentRoots::IsSafeRelativePath(path)) {
        if (auto found = ContentRoots::Find(std::filesystem::path("resources") / path)) file = found->string();
    }
    auto mesh = ReadFile(file);
    // Failures are not remembered, so the next call tries the file again. The weak reference lets
    // the mesh go with its last holder.
    if (mesh) loaded[path] = mesh;
    return mesh;
}

std::shared_ptr<Mesh> Mesh::ReadFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file) return nullptr;
    // With exceptions turned off, a syntax error yields a discarded value, which fails the
    // is_object test below and is reported as malformed.
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = path;
    bool valid = json.is_object() && ReadTuples<Vector3, 3>(json, "positions", mesh->positions) &&
                 ReadTuples<Vector3, 3>(json, "normals", mesh->normals) && ReadTuples<Vector2, 2>(json, "uvs", mesh->uvs);
    // A new mesh starts with one empty submesh; left in place, it would push the file's first list
    // to slot 1 and onto the wrong material.
    mesh->submeshes.clear();
    if (valid) {
        const auto submeshes = json.find("submeshes");
        // Unlike the vertex arrays, the submeshes key is required.
        valid = submeshes != json.end() && submeshes->is_array();
        for (size_t s = 0; valid && s < submeshes->size(); ++s) {
            const auto& list = (*submeshes)[s];
            valid = list.is_array() && list.size() % 3 == 0;
            auto& indices = mesh->submeshes.emplace_back();
            for (size_t i = 0; valid && i < list.size(); ++i) {
                // Positions are already read, so each index can be checked against them: with 4
                // positions, index 4 or -1 rejects the whole file.
                valid = list[i].is_number_unsigned() && list[i].get<size_t>() < mesh->positions.size();
                if (valid) indices.push_back(list[i].get<uint32_t>());
            }
        }
    }
    if (!valid) {
        Log::Error("mesh file '", path, "' is malformed");
        return nullptr;
    }
    return mesh;
}
