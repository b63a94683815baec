/*
 * Walks the content tree from the root, carrying the parent's position and yaw down, and records a
 * ground rectangle for every object with a drivable name. Collect adds to quads_ without clearing
 * it.
 */
#include "tools/worldgen/RoadNetwork.h"

#include <set>

bool RoadNetwork::IsDrivable(const std::string& name)
{
    static const std::set<std::string> drivable{"Road",        "Yard",         "Parking",   "FuelForecourt",
                                                "GarageApron", "MotelParking", "SlipRoadIn", "SlipRoadOut"};
    return drivable.contains(name);
}

void RoadNetwork::Collect(const ContentObject& root) { Walk(root, {0, 0}, 0); }

// Maps turn objects about the vertical only, so a position and a yaw carry the whole pose.
void RoadNetwork::Walk(const ContentObject& object, Vec2 parentPosition, double parentYaw)
{
    Vec2 parentForward = Vec2::FromYaw(parentYaw);
    Vec3 local = object.Position();
    // The offset turns with the parent's yaw, not the object's own. The parent's scale isn't
    // applied, so objects above a road must be unscaled.
    Vec2 position = parentPosition + parentForward.Right() * local.x + parentForward * local.z;
    double yaw = parentYaw + object.Rotation().y;
    if (IsDrivable(object.Name())) {
        Vec2 forward = Vec2::FromYaw(yaw) * (object.Scale().z / 2);
        Vec2 right = Vec2::FromYaw(yaw).Right() * (object.Scale().x / 2);
        quads_.push_back({position - forward - right, position - forward + right, position + forward + right,
                          position + forward - right});
    }
    for (const auto& child : object.Children()) Walk(*child, position, yaw);
}
