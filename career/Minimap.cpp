/*
 * Shows the route to a destination on the minimap, with a marker at its end, and switches the
 * camera between two zoom points. NewDestination replaces the whole route: it drops the old line
 * and path, warps the agent to the route node nearest the truck, has it compute a path, and draws
 * the corners as a flat line. nav_path and myLine hold the current route between calls. OnStart
 * gives the camera its own texture, which the HUD picture shows.
 */
#include "career/Minimap.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "platform/render/Polyline.h"
#include "platform/ui/Picture.h"
#include "truck/CamFixed.h"

#include <limits>

REGISTER_COMPONENT(Minimap, FIELD(gps_truck), FIELD(minimap_camera), FIELD(cam_zoom_point_0), FIELD(cam_zoom_point_1),
                   FIELD(agent), FIELD(line_renderer_mat), FIELD(unused_top_isometric_camera), FIELD(map_transform),
                   FIELD(trailer_pickup), FIELD(zoom), FIELD(minimap_picture))

void Minimap::OnStart()
{
    // The camera draws into a picture of its own, which the HUD shows.
    Camera* camera = minimap_camera ? minimap_camera->Owner().GetComponent<Camera>() : nullptr;
    if (!camera || !minimap_picture) return;
    picture_ = Texture::Create(PictureSize, PictureSize);
    camera->targetTexture = picture_;
    minimap_picture->texture = picture_;
}

// `pos` is the goal of the path search, while `lastPos` is where the drawn line ends and the
// marker stands; the two may differ.
void Minimap::NewDestination(Vector3 pos, Vector3 lastPos, bool mapPause)
{
    DestroyLine();
    // Cleared first, so that when no path can be computed the corners of the last route are not
    // drawn again.
    nav_path.Clear();
    if (!HasNavMesh()) {
        if (!toldNoNavMesh_) Log::Warning("minimap: no road navigation mesh; the route is drawn to its end point only");
        toldNoNavMesh_ = true;
    } else if (SceneObject* start = StartNode()) {
        // Placed, not walked: the path is all that is wanted of it.
        if (agent->Warp(start->transform().Position())) agent->CalculatePath(pos, nav_path);
    }
    if (unused_top_isometric_camera) unused_top_isometric_camera->orthographicSize = mapPause ? PauseMapScale : HudMapScale;
    DrawLine(RoutePoints(nav_path, lastPos));
    SetTrailerPickupPos(lastPos.x, MarkerHeight, lastPos.z);
}

bool Minimap::HasNavMesh() const
{
    return agent && agent->navMesh && agent->navMesh->IsLoaded();
}

// Picks the direct child of map_transform nearest the truck, or null when there are none. Squared
// distances are enough to compare: from the origin, nodes at (3, 0, 4) and (6, 0, 0) score 25 and
// 36, so the first wins.
SceneObject* Minimap::StartNode() const
{
    if (!map_transform || !gps_truck) return nullptr;
    // Measures from the agent's height instead of the truck's, so the truck's own height does not
    // sway the choice.
    const float height = agent ? agent->transform().Position().y : 0.0f;
    const Vector3 truck = gps_truck->transform().Position();
    const Vector3 from{truck.x, height, truck.z};
    SceneObject* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const std::unique_ptr<SceneObject>& node : map_transform->Children()) {
        const float distance = (node->transform().Position() - from).SqrMagnitude();
        // Strictly nearer: of equals, the first child stays.
        if (distance < nearestDistance) {
            nearest = node.get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Puts the points at one height, so slopes don't show in the line, and adds the destination last:
// three corners give four points, and an empty path gives just one.
std::vector<Vector3> Minimap::RoutePoints(const NavMeshPath& path, Vector3 lastPos)
{
    std::vector<Vector3> points;
    points.reserve(path.corners.size() + 1);
    for (const Vector3& corner : path.corners) points.push_back({corner.x, LineHeight, corner.z});
    points.push_back({lastPos.x, LineHeight, lastPos.z});
    return points;
}

void Minimap::DrawLine(std::vector<Vector3> points)
{
    SceneObject& object = SceneObject::Create("MinimapLine");
    object.layer = LineLayer;
    // Under the minimap, so a map scene unloading does not take it along.
    object.transform().SetParent(&transform(), false);
    Polyline& line = object.AddComponent<Polyline>();
    line.points = std::move(points);
    line.width = LineWidth;
    line.capLength = LineCapLength;
    // Without a material, the line keeps the Polyline's own defaults.
    if (line_renderer_mat) {
        line.texture = line_renderer_mat->mainTexture;
        line.shader = line_renderer_mat->shader;
        // Content has plain colours where a route picture would be.
        line.color = line_renderer_mat->color;
    }
    line.Apply();
    // Kept so that DestroyLine can find this line when the next route comes.
    myLine = line;
}

void Minimap::DestroyLine()
{
    if (!myLine) return;
    // Destroys the whole object, not just the line component, or empty "MinimapLine" objects would
    // pile up under the minimap. Clearing the reference makes a second call do nothing.
    Destroy(&myLine->Owner());
    myLine = nullptr;
}

// Ignores the height passed in and keeps the marker's own, then shows the marker in case
// DisableTrailerPickupPos had hidden it.
void Minimap::SetTrailerPickupPos(float pos_x, float /*pos_y*/, float pos_z)
{
    if (!trailer_pickup) return;
    Transform& marker = trailer_pickup->transform();
    marker.SetPosition({pos_x, marker.Position().y, pos_z});
    trailer_pickup->SetActive(true);
}

void Minimap::DisableTrailerPickupPos()
{
    if (trailer_pickup) trailer_pickup->SetActive(false);
}

void Minimap::ChangeZoom()
{
    // A zoom other than 0 or 1 is left as it is, and the camera keeps its target.
    if (zoom != 0 && zoom != 1) return;
    zoom = zoom == 1 ? 0 : 1;
    // Uses the value just switched: from 0, zoom becomes 1 and the camera goes to
    // cam_zoom_point_1.
    if (minimap_camera) minimap_camera->target = zoom == 0 ? cam_zoom_point_0 : cam_zoom_point_1;
}
