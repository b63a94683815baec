#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class CamFixed;
class NavMeshAgent;
class Polyline;
class SceneObject;
namespace ui {
class Picture;
}

// The minimap of a drive: a camera over the truck that sees only the minimap's own layer, the
// truck marker, the pick-up or destination marker, and the route to the job's destination,
// worked out once on the road navigation mesh and drawn as a ribbon high above the map.
class Minimap : public Component {
public:
    static constexpr int LineLayer = 18;
    static constexpr float LineHeight = 1002;
    static constexpr float MarkerHeight = 1004;
    static constexpr float LineWidth = 30;
    static constexpr float LineCapLength = 25;
    static constexpr float HudMapScale = 500;
    static constexpr float PauseMapScale = 25690.1f;
    static constexpr int PictureSize = 256;

    Ref<SceneObject> gps_truck;          // the truck marker
    Ref<CamFixed> minimap_camera;        // follows the anchor of the current zoom
    Ref<SceneObject> cam_zoom_point_0;   // far view
    Ref<SceneObject> cam_zoom_point_1;   // near view
    Ref<NavMeshAgent> agent;             // only placed and asked for paths; its height is the node search's
    NavMeshPath nav_path;                // the last computed path
    MaterialPtr line_renderer_mat;       // texture and shader of the route
    Ref<Camera> unused_top_isometric_camera; // its orthographic size is the map's scale
    Ref<Polyline> myLine;                // the route while one is drawn
    Ref<SceneObject> map_transform;      // its children are the road nodes
    Ref<SceneObject> trailer_pickup;     // the pick-up or destination marker
    int32_t zoom = 0;                    // 0 far, 1 near
    Ref<ui::Picture> minimap_picture;    // the HUD picture the camera draws into

    void OnStart() override;

    // Routes from the road node nearest the truck to pos (the company's minimap marker), ending at
    // lastPos (its unload zone); at the pause map's scale when mapPause.
    void NewDestination(Vector3 pos, Vector3 lastPos, bool mapPause);
    void DestroyLine();
    // Only x and z are taken: the marker keeps its own height.
    void SetTrailerPickupPos(float pos_x, float pos_y, float pos_z);
    void DisableTrailerPickupPos();
    void ChangeZoom();

    // The road node the route starts from: of map_transform's children, the first nearest to
    // the truck marker at the agent's height. None without nodes.
    SceneObject* StartNode() const;
    // The ribbon's points: the path's corners at the line's height, then the end point.
    static std::vector<Vector3> RoutePoints(const NavMeshPath& path, Vector3 lastPos);

private:
    bool HasNavMesh() const;
    void DrawLine(std::vector<Vector3> points);

    std::shared_ptr<Texture> picture_;
    bool toldNoNavMesh_ = false;
};
