/*
 * Turns mesh bytes or a file into an asset that callers can hold whether or not the reading
 * succeeded. Both factories pass the reader's result to one function, which wraps it in a router
 * or keeps the reason for refusal. The queries test for a ready router before forwarding to it.
 */
#include "platform/nav/NavMesh.h"

#include "platform/engine/Log.h"
#include "platform/nav/NavMeshReader.h"
#include "platform/resources/Resources.h"

namespace {

// The generated mesh is a resource of its own extension, cached per engine like every other.
[[maybe_unused]] const bool navMeshLoaderRegistered = [] {
    Resources::RegisterLoader(NavMesh::FileExtension, [](const std::filesystem::path& file, std::string&) -> std::unique_ptr<Asset> {
        return NavMesh::FromFile(file);
    });
    // The value exists only so that the registration can run as an initializer.
    return true;
}();

std::unique_ptr<NavMesh> Loaded(DetourNavMesh mesh, const std::string& reason, const std::string& source)
{
    // A null mesh still yields an asset, so the reason travels with it.
    if (!mesh) {
        Log::Error(source, ": navigation mesh refused: ", reason, "; no routes will be drawn");
        return std::make_unique<NavMesh>(reason);
    }
    auto loaded = std::make_unique<NavMesh>(std::move(mesh));
    // The mesh is not null here, so this fails only when the router could not set up its query.
    if (!loaded->IsLoaded()) {
        Log::Error(source, ": navigation mesh refused: no memory for its query; no routes will be drawn");
        return std::make_unique<NavMesh>(std::string("no memory for its query"));
    }
    Log::Info("Navigation mesh ", source, ": ", loaded->TileCount(), " tiles");
    return loaded;
}

} // namespace

NavMesh::NavMesh(DetourNavMesh mesh) : router_(std::make_unique<NavRouter>(std::move(mesh))) {}

// Leaves router_ null, which makes IsLoaded false.
NavMesh::NavMesh(std::string refusedReason) : refusedReason_(std::move(refusedReason)) {}

NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::FromBytes(std::span<const uint8_t> bytes, const std::string& source)
{
    std::string reason;
    DetourNavMesh mesh = NavMeshReader::Read(bytes, reason);
    return Loaded(std::move(mesh), reason, source);
}

std::unique_ptr<NavMesh> NavMesh::FromFile(const std::filesystem::path& file)
{
    std::string reason;
    DetourNavMesh mesh = NavMeshReader::ReadFile(file, reason);
    return Loaded(std::move(mesh), reason, file.string());
}

std::optional<NavMeshLocation> NavMesh::FindNearest(Vector3 point, Vector3 halfExtents) const
{
    if (!IsLoaded()) return std::nullopt;
    return router_->FindNearest(point, halfExtents);
}

NavMeshPathStatus NavMesh::CalculatePath(const NavMeshLocation& from, Vector3 target, Vector3 halfExtents, NavMeshPath& path,
                                         int maxCorners)
{
    if (!IsLoaded()) {
        // Drops corners left by an earlier call and sets the status to Invalid, returned next.
        path.Clear();
        return path.status;
    }
    return router_->CalculatePath(from, target, halfExtents, path, maxCorners);
}
