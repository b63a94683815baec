#include "platform/nav/NavMeshReader.h"

#include "platform/nav/NavTileCheck.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

void DetourNavMeshFree::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

struct DetourBytesFree {
    void operator()(unsigned char* bytes) const { dtFree(bytes); }
};

// Reads values off the front of the file; a read that does not fit takes nothing.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Left() const { return bytes_.size() - at_; }

    template <class T> bool Take(T& value)
    {
        if (Left() < sizeof(T)) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }

    bool TakeSpan(size_t size, std::span<const uint8_t>& span)
    {
        if (Left() < size) return false;
        span = bytes_.subspan(at_, size);
        at_ += size;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

DetourNavMesh Refuse(std::string& reason, std::string text)
{
    reason = std::move(text);
    return nullptr;
}

// The smallest record a tile can have: its size and a Detour tile header.
constexpr size_t SmallestTileRecord = sizeof(int32_t) + sizeof(dtMeshHeader);

// Bits Detour gives an id of up to n values (it rounds n up to a power of two).
int IdBits(int n)
{
    int bits = 0;
    while ((int64_t{1} << bits) < n) ++bits;
    return bits;
}

bool CheckParams(const dtNavMeshParams& params, int32_t tileCount, std::string& reason)
{
    // Tiles of a metre to a thousand kilometres keep every grid cell of the world within an int.
    const auto isSize = [](float size) { return size >= 1.0f && size <= 1.0e6f; };
    const bool inTheWorld = std::abs(params.orig[0]) <= NavFarthestCoordinate && std::abs(params.orig[1]) <= NavFarthestCoordinate &&
                            std::abs(params.orig[2]) <= NavFarthestCoordinate;
    if (!inTheWorld || !isSize(params.tileWidth) || !isSize(params.tileHeight)) {
        reason = "bad mesh parameters: the origin or the tile size is out of range";
        return false;
    }
    // Detour allocates every tile slot up front: a damaged count must not make it reserve gigabytes.
    if (params.maxTiles < 1 || params.maxTiles > 2 * int64_t{std::max(tileCount, 1)} || params.maxPolys < 1) {
        reason = "bad mesh parameters: room for " + std::to_string(params.maxTiles) + " tiles of " +
                 std::to_string(params.maxPolys) + " polygons for " + std::to_string(tileCount) + " tiles";
        return false;
    }
    // A 32-bit polygon reference keeps at least 10 bits for its salt.
    if (IdBits(params.maxTiles) + IdBits(params.maxPolys) > 22) {
        reason = "bad mesh parameters: tile and polygon ids need more than 22 bits";
        return false;
    }
    return true;
}

std::string AddTileFault(dtStatus status)
{
    if (status & DT_ALREADY_OCCUPIED) return "another tile already lies at its place";
    if (status & DT_OUT_OF_MEMORY) return "the mesh has no room left for it";
    if (status & DT_INVALID_PARAM) return "it holds more polygons than the mesh allows";
    return "Detour refuses it";
}

} // namespace

DetourNavMesh NavMeshReader::Read(std::span<const uint8_t> bytes, std::string& reason)
{
    if (bytes.empty()) return Refuse(reason, "the file is empty");
    ByteCursor in(bytes);
    char magic[4];
    if (!in.Take(magic) || std::memcmp(magic, Magic, sizeof magic) != 0) {
        return Refuse(reason, "not a road navigation mesh (no \"RDNM\" at its start)");
    }
    int32_t version = 0;
    int32_t tileCount = 0;
    if (!in.Take(version)) return Refuse(reason, "cut short in its header");
    if (version != Version) return Refuse(reason, "version " + std::to_string(version) + "; this game reads version 1");
    if (!in.Take(tileCount)) return Refuse(reason, "cut short in its header");
    dtNavMeshParams params{};
    if (!in.Take(params)) return Refuse(reason, "the mesh parameters are cut short");
    if (tileCount < 0 || static_cast<size_t>(tileCount) > in.Left() / SmallestTileRecord) {
        return Refuse(reason, "claims " + std::to_string(tileCount) + " tiles, more than its " + std::to_string(in.Left()) +
                                  " remaining bytes can hold");
    }
    if (!CheckParams(params, tileCount, reason)) return nullptr;

    // The whole file first, so that nothing is allocated for a file that is damaged further on.
    std::vector<std::span<const uint8_t>> tiles(static_cast<size_t>(tileCount));
    for (int32_t t = 0; t < tileCount; ++t) {
        const std::string which = "tile " + std::to_string(t) + ": ";
        int32_t size = 0;
        if (!in.Take(size)) return Refuse(reason, which + "its size is cut off");
        if (size <= 0) return Refuse(reason, which + "a size of " + std::to_string(size));
        if (!in.TakeSpan(static_cast<size_t>(size), tiles[t])) {
            return Refuse(reason, which + std::to_string(size) + " bytes claimed, " + std::to_string(in.Left()) + " left");
        }
        std::string fault;
        if (!CheckNavTile(tiles[t], params, fault)) return Refuse(reason, which + fault);
    }
    if (in.Left() != 0) return Refuse(reason, std::to_string(in.Left()) + " stray bytes after the last tile");
    if (params.maxTiles < tileCount) {
        return Refuse(reason, "bad mesh parameters: room for " + std::to_string(params.maxTiles) + " tiles, it holds " +
                                  std::to_string(tileCount));
    }

    DetourNavMesh mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) return Refuse(reason, "Detour refuses the mesh parameters");
    for (int32_t t = 0; t < tileCount; ++t) {
        const std::string which = "tile " + std::to_string(t) + ": ";
        const int size = static_cast<int>(tiles[t].size());
        // Detour keeps the tile's bytes and writes its links into them: it gets its own copy.
        std::unique_ptr<unsigned char, DetourBytesFree> data(static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)));
        if (!data) return Refuse(reason, which + "no memory for it");
        std::memcpy(data.get(), tiles[t].data(), tiles[t].size());
        const dtStatus status = mesh->addTile(data.get(), size, DT_TILE_FREE_DATA, 0, nullptr);
        if (dtStatusFailed(status)) return Refuse(reason, which + AddTileFault(status));
        data.release(); // the mesh frees it now
    }
    return mesh;
}

DetourNavMesh NavMeshReader::ReadFile(const std::filesystem::path& file, std::string& reason)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refuse(reason, "can't be read");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Refuse(reason, "can't be read");
    return Read(bytes, reason);
}
