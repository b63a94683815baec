#pragma once

#include "platform/nav/NavRouter.h"
#include "platform/resources/Asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

// The road navigation mesh as a resource: "World/RoadNavMesh" loads
// resources/World/RoadNavMesh.bin once per engine, and every agent that names it shares it and
// its one query. A damaged file gives a refused mesh, logged once with the file and the
// reason, that answers every query as invalid: the game goes on without a route.
class NavMesh : public Asset {
public:
    static constexpr const char* FileExtension = ".bin";

    // Reads a mesh, logging one line: its tile count, or why it is refused.
    static std::unique_ptr<NavMesh> FromBytes(std::span<const uint8_t> bytes, const std::string& source);
    static std::unique_ptr<NavMesh> FromFile(const std::filesystem::path& file);

    explicit NavMesh(DetourNavMesh mesh);
    // A refused mesh.
    explicit NavMesh(std::string refusedReason);
    ~NavMesh() override;

    bool IsLoaded() const { return router_ && router_->IsReady(); }
    const std::string& RefusedReason() const { return refusedReason_; }
    int TileCount() const { return router_ ? router_->TileCount() : 0; }

    std::optional<NavMeshLocation> FindNearest(Vector3 point, Vector3 halfExtents) const;
    NavMeshPathStatus CalculatePath(const NavMeshLocation& from, Vector3 target, Vector3 halfExtents, NavMeshPath& path,
                                    int maxCorners = NavRouter::MaxCorners);

    // The router underneath; none for a refused mesh.
    NavRouter* Router() { return router_.get(); }

private:
    std::unique_ptr<NavRouter> router_;
    std::string refusedReason_;
};
