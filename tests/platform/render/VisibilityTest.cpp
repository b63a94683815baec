/*
 * Asks the render world which boxes a camera would draw and which ones would cast shadows, without
 * opening a window. Each check builds a fresh CameraView and looks for the renderer in its lists,
 * so a change to the camera, an object or the quality settings counts from the next check on. The
 * first group covers the view volume, layers and object state; the second adds a sun and looks at
 * the shadow cascades.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A camera at the origin looking north (+z) over boxes of 1 m.
class VisibilityTest : public ::testing::Test {
protected:
    // Declared before the camera, since members are built in this order and the engine has to
    // exist when the camera is made.
    Engine engine;
    Camera& camera = MakeCamera("eye", Vector3::zero);

    // The view is built anew at each call, so a test may change something and ask again. Renderers
    // are matched by address, not by name.
    bool Drawn(const MeshRenderer& renderer) const
    {
        const CameraView view = RenderWorld::Current().BuildView(camera);
        return std::find(view.renderers.begin(), view.renderers.end(), &renderer) != view.renderers.end();
    }
};

struct PlacementCase {
    const char* what;
    Vector3 position;
    bool drawn;
};

class VisibilityPlacementTest : public VisibilityTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(VisibilityPlacementTest, OnlyWhatIsInsideTheViewVolumeIsDrawn)
{
    camera.farClip = 100;
    MeshRenderer& box = MakeBox("box", GetParam().position);
    EXPECT_EQ(Drawn(box), GetParam().drawn);
}

// The boxes are 1 m wide, so the edge cases turn on half a metre: the one at 100.3 m starts at
// 99.8 m, inside the far clip of 100, and the one at x = 10.6 reaches in to 10.1. A test on
// centres alone would drop the box at the far clip.
INSTANTIATE_TEST_SUITE_P(Cases, VisibilityPlacementTest,
                         ::testing::Values(PlacementCase{"ahead", {0, 0, 10}, true},
                                           PlacementCase{"behind", {0, 0, -10}, false},
                                           PlacementCase{"far to the side", {50, 0, 10}, false},
                                           PlacementCase{"overlapping the side of the view", {10.6f, 0, 10}, true},
                                           PlacementCase{"beyond the far clip", {0, 0, 120}, false},
                                           PlacementCase{"straddling the far clip", {0, 0, 100.3f}, true}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             // Only spaces are replaced, so a new description must keep to
                             // letters, digits and spaces to give a name GoogleTest accepts.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(VisibilityTest, ALayerCullDistanceHidesThatLayerOnly)
{
    // The distance is set for layer 11 alone. The traffic and the building at 60 m stand in the
    // same place, so only the layer can make the difference.
    camera.layerCullDistances[11] = 40;
    MeshRenderer& nearTraffic = MakeBox("near traffic", {0, 0, 30}, 11);
    MeshRenderer& farTraffic = MakeBox("far traffic", {0, 0, 60}, 11);
    MeshRenderer& farBuilding = MakeBox("far building", {0, 0, 60}, 4);
    EXPECT_TRUE(Drawn(nearTraffic));
    EXPECT_FALSE(Drawn(farTraffic));
    EXPECT_TRUE(Drawn(farBuilding));
}

TEST_F(VisibilityTest, ABigObjectIsKeptWhileItsNearSideIsWithinTheDistance)
{
    camera.layerCullDistances[4] = 40;
    MeshRenderer& hall = MakeBox("hall", {0, 0, 45}, 4);
    // Scaled to 20 m, the hall centred at 45 m reaches from 35 to 55 m: its centre is past the
    // limit of 40, its near side is not.
    hall.transform().SetLocalScale({20, 20, 20});
    EXPECT_TRUE(Drawn(hall));
}

TEST_F(VisibilityTest, TheCullingMaskLeavesOutLayersNotInIt)
{
    // Every bit but 18 is set, so a layer is drawn unless it is taken out.
    camera.cullingMask = ~(1u << 18);
    MeshRenderer& route = MakeBox("route", {0, 0, 10}, 18);
    MeshRenderer& road = MakeBox("road", {0, 0, 10}, 17);
    EXPECT_FALSE(Drawn(route));
    EXPECT_TRUE(Drawn(road));
}

TEST_F(VisibilityTest, DisabledRenderersAndInactiveObjectsAreNotDrawn)
{
    MeshRenderer& disabled = MakeBox("disabled", {0, 0, 10});
    MeshRenderer& inactive = MakeBox("inactive", {0, 0, 10});
    MeshRenderer& withoutMesh = MakeBox("without mesh", {0, 0, 10});
    disabled.SetEnabled(false);
    inactive.Owner().SetActive(false);
    withoutMesh.primitive = PrimitiveMesh::None;
    EXPECT_FALSE(Drawn(disabled));
    EXPECT_FALSE(Drawn(inactive));
    EXPECT_FALSE(Drawn(withoutMesh));
    // Switching back on must be enough; the renderer is not added again by hand.
    disabled.SetEnabled(true);
    EXPECT_TRUE(Drawn(disabled));
}

TEST_F(VisibilityTest, ADestroyedRendererLeavesTheWorld)
{
    MeshRenderer& box = MakeBox("box", {0, 0, 10});
    Destroy(&box.Owner());
    // The list is looked at only after a frame has run, so the test does not ask for the renderer
    // to be gone at once. The box reference must not be used from here on.
    engine.RunFrame();
    EXPECT_TRUE(RenderWorld::Current().Renderers().empty());
}

TEST_F(VisibilityTest, AMovedObjectIsCulledWhereItIsNow)
{
    MeshRenderer& truck = MakeBox("truck", {0, 0, 10});
    // No frame runs between the move and the check, so the bounds used for culling must follow the
    // transform straight away.
    truck.transform().SetPosition({0, 0, -10});
    EXPECT_FALSE(Drawn(truck));
}

}  // namespace

namespace {

// Adds a sun with hard shadows to the camera and engine of the base class, which are built before
// it.
class ShadowCasterTest : public VisibilityTest {
protected:
    Light& sun = MakeSun();

    static Light& MakeSun()
    {
        SceneObject& object = SceneObject::Create("sun_light");
        object.transform().SetEulerAngles({50, 30, 0});
        Light& light = object.AddComponent<Light>();
        light.shadows = ShadowMode::Hard;
        return light;
    }
    // One cascade holding the renderer is enough. Whether the camera sees the object is a separate
    // question, answered by Drawn.
    bool Casts(const MeshRenderer& renderer) const
    {
        const CameraView view = RenderWorld::Current().BuildView(camera);
        return std::any_of(view.shadowCascades.begin(), view.shadowCascades.end(), [&renderer](const ShadowCascade& cascade) {
            return std::find(cascade.casters.begin(), cascade.casters.end(), &renderer) != cascade.casters.end();
        });
    }
};

TEST_F(ShadowCasterTest, AHardShadowSunCastsFromObjectsOutsideTheViewToo)
{
    QualitySettings::SetLevel(3);
    MeshRenderer& inView = MakeBox("in view", {0, 0, 10});
    // Left of what the camera sees, yet close enough for its shadow to matter to the view, so it
    // must be a caster without being drawn. The box 2000 m away is far past the shadow distance.
    MeshRenderer& beside = MakeBox("beside the view", {-30, 5, 20});
    MeshRenderer& farAway = MakeBox("far away", {0, 0, 2000});
    const CameraView view = RenderWorld::Current().BuildView(camera);
    EXPECT_EQ(view.shadowLight, &sun);
    EXPECT_TRUE(Casts(inView));
    EXPECT_TRUE(Casts(beside));
    EXPECT_FALSE(Drawn(beside));
    EXPECT_FALSE(Casts(farAway));
}

TEST_F(ShadowCasterTest, ANearCascadeHoldsTheDrivenTruckAndTheFarOneReachesTheShadowDistance)
{
    QualitySettings::SetLevel(3);  // shadows to 150 m
    camera.fieldOfView = 55;
    MeshRenderer& truck = MakeBox("truck at the orbit's distance", {0, -3, 15});
    MeshRenderer& farAway = MakeBox("house down the road", {0, 0, 120});
    const CameraView view = RenderWorld::Current().BuildView(camera);
    ASSERT_EQ(view.shadowCascades.size(), 2u);
    const ShadowCascade& nearCascade = view.shadowCascades[0];
    const ShadowCascade& farCascade = view.shadowCascades[1];
    EXPECT_LT(nearCascade.radius, farCascade.radius / 3) << "the near map is the detailed one";
    // Every corner of the view's slice out to each cascade's reach lies in its sphere.
    for (auto [cascade, reach] : {std::pair{&nearCascade, RenderWorld::NearShadowReach}, std::pair{&farCascade, 150.0f}}) {
        for (Vector2 corner : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{-1, 1}, Vector2{1, 1}}) {
            // Half of the 55 degree field of view set above; the two must change together. At a
            // reach of 150 m this gives 150 * tan 27.5 = 78 m from the axis up to the edge. With
            // the camera at the origin looking along +z, the corners need no further transform.
            const float up = reach * std::tan(27.5f * Math::Deg2Rad);
            const Vector3 far{corner.x * up * camera.Aspect(), corner.y * up, reach};
            EXPECT_LE(Vector3::Distance(far, cascade->centre), cascade->radius + 1e-3f) << reach;
        }
    }
    const auto casts = [](const ShadowCascade& cascade, const MeshRenderer& renderer) {
        return std::find(cascade.casters.begin(), cascade.casters.end(), &renderer) != cascade.casters.end();
    };
    EXPECT_TRUE(casts(nearCascade, truck));
    EXPECT_TRUE(casts(farCascade, truck));
    // The house at 120 m is beyond the near cascade but within the 150 m of the far one. The truck
    // at 15 m is in both.
    EXPECT_FALSE(casts(nearCascade, farAway));
    EXPECT_TRUE(casts(farCascade, farAway));

    // A short shadow distance needs one map only.
    RenderWorld::Current().quality.levels[3].shadowDistance = 40;
    EXPECT_EQ(RenderWorld::Current().BuildView(camera).shadowCascades.size(), 1u);
}

TEST_F(ShadowCasterTest, NoShadowsWithoutAHardSunACheapLevelOrACastingRenderer)
{
    QualitySettings::SetLevel(3);
    MeshRenderer& box = MakeBox("box", {0, 0, 10});
    box.castShadows = false;
    EXPECT_FALSE(Casts(box));
    // Each condition is put back before the next is tried, so every missing shadow has a single
    // cause.
    box.castShadows = true;
    QualitySettings::SetLevel(1);
    EXPECT_FALSE(RenderWorld::Current().BuildView(camera).shadowLight);
    QualitySettings::SetLevel(3);
    sun.intensity = 0;
    EXPECT_FALSE(RenderWorld::Current().BuildView(camera).shadowLight) << "a sun that has set casts nothing";
    sun.intensity = 1;
    sun.shadows = ShadowMode::None;
    EXPECT_FALSE(RenderWorld::Current().BuildView(camera).shadowLight);
}

}  // namespace
