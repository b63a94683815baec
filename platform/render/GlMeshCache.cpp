/*
 * Keeps one vertex array with its buffers per mesh and hands it out for drawing. Get finds the
 * entry by the mesh's object id, uploads again when the stored version differs from the mesh's,
 * and stamps the frame; Prune later goes by that stamp.
 */
#include "platform/render/GlMeshCache.h"

namespace {

constexpr uint64_t PruneAfterFrames = 300;

uint64_t KeyOf(const Object& object)
{
    const ObjectId id = object.Id();
    // Slot and generation fill separate halves of the key, so ids that differ in either get their
    // own entry: slot 3, generation 2 gives 0x300000002.
    return (static_cast<uint64_t>(id.slot) << 32) | id.generation;
}

}  // namespace

const GlMeshCache::Entry& GlMeshCache::Get(const Mesh& mesh, uint64_t frame)
{
    Entry& entry = entries_[KeyOf(mesh)];
    if (entry.version != mesh.Version()) {
        Upload(mesh, entry);
        entry.version = mesh.Version();
    }
    entry.lastUsedFrame = frame;
    return entry;
}

void GlMeshCache::Prune(uint64_t frame)
{
    // An entry last used in frame 100 survives through frame 400 and goes at 401. Erasing it
    // deletes its OpenGL objects, so a reference from Get must not be kept across this call.
    std::erase_if(entries_, [frame](const auto& item) { return item.second.lastUsedFrame + PruneAfterFrames < frame; });
}

void GlMeshCache::Upload(const Mesh& mesh, Entry& entry)
{
    if (!entry.vertexArray) {
        entry.vertexArray = MakeGlVertexArray();
        entry.vertices = MakeGlBuffer();
        entry.indices = MakeGlBuffer();
    }
    // Interleaved position and texture coordinate; normals come from the faces in the shader.
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 5);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 p = mesh.positions[i];
        // A mesh may have fewer texture coordinates than positions; the rest get zero.
        const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2::zero;
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, uv.x, uv.y});
    }
    std::vector<uint32_t> indices;
    entry.submeshes.clear();
    for (const auto& submesh : mesh.submeshes) {
        // The offset is taken before this submesh's indices are appended: after a first submesh of
        // 6 indices, the second starts at byte 24.
        entry.submeshes.push_back({static_cast<GLsizei>(submesh.size()), indices.size() * sizeof(uint32_t)});
        indices.insert(indices.end(), submesh.begin(), submesh.end());
    }
    // The vertex array records the index buffer binding and the attribute layout, so it must be
    // bound first and unbound last.
    glBindVertexArray(entry.vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}
