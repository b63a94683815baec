#pragma once

#include "tools/worldgen/ContentObject.h"
#include "tools/worldgen/WorldTables.h"

// The truck and trailer templates by resource path. Meshes and colliders sit on child objects
// of their own, so moving a mesh to another render layer never moves a collider. The road truck
// drives: body, drivetrain, dynamics with a raycast wheel on each wheel object, and surfaces.
class VehicleTemplateBuilder {
public:
    enum class TruckUse { Road, Garage, Multiplayer };

    static ContentObject Truck(const TruckRow& truck, TruckUse use);
    static ContentObject Trailer(const TrailerRow& trailer);

    static constexpr double WheelRadius = 0.52;
    static constexpr double HitchHeight = 1.25;
    static constexpr double CabHeight = 0.95 + 1.45; // the cab box's middle above the road

private:
    static ContentObject& AddWheel(ContentObject& wheels, std::string name, Vec3 at);
    static void AddCabInside(ContentObject& interior);
    static void AddCameraAnchors(ContentObject& truck, double frontAxle, double rearAxle);
    // What the truck's trigger zones and the coupling use: the police stop's check point on the
    // truck; the trailer's hitch, legs, corners, lamps and rolling wheels.
    static void AddZonePieces(ContentObject& truck, const std::string& rootName);
    static void AddCouplingPieces(ContentObject& trailer, const TrailerRow& row);
};
