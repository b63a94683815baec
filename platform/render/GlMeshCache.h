#pragma once

#include "platform/render/GlHandles.h"
#include "platform/render/Mesh.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// GPU copies of meshes, made on first draw and refreshed when the mesh says it changed.
class GlMeshCache {
public:
    struct Range {
        GLsizei count = 0;
        size_t byteOffset = 0;
    };
    struct Entry {
        uint64_t version = 0;
        uint64_t lastUsedFrame = 0;
        GlVertexArray vertexArray;
        GlBuffer vertices;
        GlBuffer indices;
        std::vector<Range> submeshes;
    };

    const Entry& Get(const Mesh& mesh, uint64_t frame);
    // Drops copies of meshes not drawn for a while (most are gone with their scene).
    void Prune(uint64_t frame);

private:
    static void Upload(const Mesh& mesh, Entry& entry);
    std::unordered_map<uint64_t, Entry> entries_;
};
