/*
 * Builds the small road mesh with the world generator's builder and lays out bytes against an
 * unreadable page.
 */
#include "NavTestMeshes.h"

#include "tools/worldgen/RoadNavMeshBuilder.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

RoadNetwork::Quad Rectangle(double x0, double z0, double x1, double z1)
{
    // The corners go round the rectangle in order, from (x0, z0) along x first.
    return {Vec2{x0, z0}, Vec2{x1, z0}, Vec2{x1, z1}, Vec2{x0, z1}};
}

std::vector<uint8_t> BuildFile()
{
    const std::vector<RoadNetwork::Quad> quads = {
        Rectangle(0, 0, 500, 20),
        Rectangle(480, 20, 500, 300),
        Rectangle(560, 130, 600, 170),
    };
    std::vector<unsigned char> file;
    std::string error;
    if (!RoadNavMeshBuilder().Build(quads, file, error)) throw std::runtime_error("the small road mesh: " + error);
    return file;
}

} // namespace

const std::vector<uint8_t>& SmallRoads::File()
{
    // Built on the first call and shared afterwards; a failed build throws, and the next call
    // tries again.
    static const std::vector<uint8_t> file = BuildFile();
    return file;
}

GuardedBytes::GuardedBytes(size_t capacity) : capacity_(capacity)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, a capacity of 5000 gives 2 + 1 data pages; the guard makes 4. The
    // extra page keeps the data area from being empty at capacity 0.
    const size_t dataPages = (capacity + page - 1) / page + 1;
    mappedSize_ = (dataPages + 1) * page;
    void* mapping = mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::runtime_error("no memory for guarded bytes");
    mapping_ = static_cast<uint8_t*>(mapping);
    if (mprotect(mapping_ + dataPages * page, page, PROT_NONE) != 0) throw std::runtime_error("no guard page");
}

GuardedBytes::~GuardedBytes()
{
    if (mapping_) munmap(mapping_, mappedSize_);
}

// Each call writes over the same end of the mapping, so an earlier span is good only until the
// next Place.
std::span<const uint8_t> GuardedBytes::Place(std::span<const uint8_t> bytes)
{
    if (bytes.size() > capacity_) throw std::runtime_error("more bytes than the guarded room holds");
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    uint8_t* guard = mapping_ + mappedSize_ - page;
    uint8_t* start = guard - bytes.size();
    // An empty span may hold a null pointer, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
    return {start, bytes.size()};
}
