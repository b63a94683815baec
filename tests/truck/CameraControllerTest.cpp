/*
 * Tests the camera controller on a hand-built world: a truck with camera anchors, one camera
 * object carrying six rigs, and a dashboard. Settings go into an in-memory store, Build then makes
 * the world and runs one frame, in which the controller reads the stored mode and hands the
 * anchors to the rigs. From there the tests press NextCamera or call the controller directly, and
 * check which rig is enabled, what it follows, and which parts of the truck are shown. Later tests
 * run frames and measure where the camera really stands.
 */
#include "career/FlyPanel.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Label.h"
#include "truck/CamFixed.h"
#include "truck/CamFront.h"
#include "truck/CamTopDown.h"
#include "truck/CamTouchExt.h"
#include "truck/CamTouchInt.h"
#include "truck/CameraController.h"
#include "truck/Vehicle.h"
#include "truck/VehicleCameras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A truck as its template carries its camera anchors: the exterior two levels deep, an interior
// shown only in the cab view, a driver hidden in it, and a nameplate.
struct CameraTruck {
    SceneObject* root = nullptr;
    VehicleCameras* anchors = nullptr;
    Vehicle* vehicle = nullptr;
    SceneObject* body = nullptr;
    SceneObject* bodyPart = nullptr; // below the exterior's root
    SceneObject* nameplate = nullptr;

    // Gives -1 when the exterior's root and the part nested below it are on different layers, so a
    // change that reaches only the root fails every check that expects a real layer.
    int ExteriorLayer() const { return body->layer == bodyPart->layer ? body->layer : -1; }
    bool InteriorShown() const { return anchors->interiorMesh->ActiveSelf(); }
    bool DriverShown() const { return anchors->human_mesh->ActiveSelf(); }
    bool MirrorsOn() const { return vehicle->RearCamL->Enabled() && vehicle->RearCamR->Enabled(); }
};

// The drive's controller (inactive, so its start-up never runs) with its dashboard and camera
// label, the gameplay camera with its six rigs, and a truck standing still.
class CameraControllerTest : public ::testing::Test {
protected:
    CameraControllerTest() { FreshStore(); }
    ~CameraControllerTest() override
    {
        // The world is taken down before the store is replaced. The fresh store keeps this test's
        // camera settings from reaching the next one.
        engine_.reset();
        FreshStore();
    }

    static void FreshStore()
    {
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // A new world whose camera reads the store as it is now, started by one frame.
    CameraController& Build()
    {
        // The old engine has to go first. Assigning the result of make_unique alone would
        // construct the new engine while the old one still lived.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        MakeMain();
        truck = MakeTruck("Truck", {100, 0, 50});
        MakeCamera();
        // Must be set before the frame below, in which the controller starts and passes the
        // anchors on to its rigs.
        controller->veh_cameras = truck.anchors;
        // The truck's start builds its stored tuning, which has no plate: the plate is hung on
        // after it, as a fitted one.
        truck.vehicle->part_nameplate = nullptr;
        engine_->RunFrame();
        truck.vehicle->part_nameplate = truck.nameplate;
        return *controller;
    }

    void MakeMain()
    {
        SceneObject& object = SceneObject::Create("Main");
        object.SetActive(false);
        main = &object.AddComponent<MainGameplay>();
        SceneObject& dashboard = SceneObject::Create("Dashboard");
        SceneObject& holder = SceneObject::Create("Dashboard holder");
        main->Panel_Dashboard = &holder.AddComponent<FlyPanel>();
        main->Panel_Dashboard->main_obj = &dashboard;
        // The dashboard starts open, since one case expects to find it still open in the cab view.
        main->Panel_Dashboard->Show(false);
        main->val_curr_camera = &SceneObject::Create("val_curr_camera").AddComponent<ui::Label>();
    }

    static SceneObject& Child(SceneObject& parent, const char* name, Vector3 local = {}, Vector3 euler = {})
    {
        SceneObject& child = SceneObject::Create(name);
        // The parent is set before the local pose, so the position and angles given are relative
        // to the parent.
        child.transform().SetParent(&parent.transform(), false);
        child.transform().SetLocalPosition(local);
        child.transform().SetLocalEulerAngles(euler);
        return child;
    }

    CameraTruck MakeTruck(const char* name, Vector3 at)
    {
        CameraTruck made;
        made.root = &SceneObject::Create(name);
        made.root->transform().SetPosition(at);
        made.vehicle = &made.root->AddComponent<Vehicle>();
        made.vehicle->main = main;
        made.body = &Child(*made.root, "Body");
        made.bodyPart = &Child(Child(*made.body, "Cab"), "Grille");
        made.nameplate = &Child(*made.root, "NamePlate");
        made.vehicle->part_nameplate = made.nameplate;
        made.vehicle->RearCamL = &Child(*made.root, "RearCamL").AddComponent<Camera>();
        made.vehicle->RearCamR = &Child(*made.root, "RearCamR").AddComponent<Camera>();

        VehicleCameras& anchors = made.root->AddComponent<VehicleCameras>();
        made.anchors = &anchors;
        anchors.needs_interior_change = true;
        anchors.needs_human_hide = true;
        anchors.exteriorMesh = made.body;
        anchors.interiorMesh = &Child(*made.root, "Interior");
        anchors.human_mesh = &Child(*made.root, "Driver");
        SceneObject& cameras = Child(*made.root, "Cameras");
        anchors.interiorCamera = &Child(cameras, "interiorCamera", {-0.55f, 2.9f, 2.5f}, {5, 0, 0});
        anchors.topCamera = &Child(cameras, "topCamera", {0, 9, -14}, {22, 0, 0});
        anchors.frontCamera = &Child(cameras, "frontCamera", {0, 2.4f, 3.6f}, {0, 180, 0});
        anchors.leftCamera = &Child(cameras, "leftCamera", {-2.2f, 3.4f, 3.9f}, {10, 160, 0});
        anchors.rightCamera = &Child(cameras, "rightCamera", {2.2f, 3.4f, 3.9f}, {10, 200, 0});
        anchors.upCamera = &Child(cameras, "upCamera", {0, 50, 5});
        anchors.CameraLookAtPoint = &Child(cameras, "CameraLookAtPoint", {0, 3.4f, 0});
        // One number seen in two places: the tests expect it as the camera's orthographic size and
        // as the exterior orbit's height adjustment.
        anchors.viewHeight = 15;
        return made;
    }

    void MakeCamera()
    {
        // All the rigs sit on this one object and so share its transform. That is why a mode must
        // leave just one of them enabled.
        SceneObject& object = SceneObject::Create("Main Camera");
        camera = &object.AddComponent<Camera>();
        controller = &object.AddComponent<CameraController>();
        exterior = &object.AddComponent<CamTouchExt>();
        interior = &object.AddComponent<CamTouchInt>();
        fixed = &object.AddComponent<CamFixed>();
        front = &object.AddComponent<CamFront>();
        topdown = &object.AddComponent<CamTopDown>();
        // A second CamFixed on the same object, so the fixed and roadside rigs can be told apart
        // only by pointer, not by type.
        drop = &object.AddComponent<CamFixed>();
        controller->cam_exterior = exterior;
        controller->cam_interior = interior;
        controller->cam_fixed = fixed;
        controller->cam_front = front;
        controller->cam_topdown = topdown;
        controller->cam_drop = drop;
        controller->main = main;
    }

    // The one enabled rig; none when none or several are.
    const Component* EnabledRig() const
    {
        const Component* enabled = nullptr;
        for (const Component* rig : Rigs()) {
            if (!rig->Enabled()) continue;
            if (enabled) return nullptr;
            enabled = rig;
        }
        return enabled;
    }

    // The order matters: the rig numbers in the test tables index this list, from 0 for the
    // exterior orbit to 5 for the roadside camera.
    std::vector<const Component*> Rigs() const { return {exterior, interior, fixed, front, topdown, drop}; }

    void CycleTo(int mode)
    {
        // Stops after one full round even if the mode never comes up. The ASSERT below leaves only
        // this helper, so a test that calls it carries on after the failure.
        for (int step = 0; step < CameraController::AllModes && controller->curr_cam != mode; ++step) controller->NextCamera();
        ASSERT_EQ(controller->curr_cam, mode);
    }

    void RunSeconds(float seconds)
    {
        for (int frames = static_cast<int>(seconds * 60); frames > 0; --frames) engine_->RunFrame();
    }

    // Where the roadside viewpoint goes for the truck as it stands.
    Vector3 DropSpotNow() const
    {
        const Transform& anchor = truck.anchors->frontCamera->transform();
        // The anchor's local position counts twice, once in the offset and once through the
        // transform. For a truck at the origin the point is {5, 3.4, -11.4} in the anchor's space;
        // the anchor is turned 180 degrees, so it lands at {-5, 5.8, 15}, about 15 m ahead of the
        // truck and to its left.
        return anchor.TransformPoint(anchor.LocalPosition() + Vector3{5, 1, -15});
    }

    // Build replaces this world and sets the pointers below again, so a pointer copied out before
    // another Build must not be used after it.
    std::unique_ptr<Engine> engine_;
    MainGameplay* main = nullptr;
    CameraTruck truck;
    Camera* camera = nullptr;
    CameraController* controller = nullptr;
    CamTouchExt* exterior = nullptr;
    CamTouchInt* interior = nullptr;
    CamFixed* fixed = nullptr;
    CamFront* front = nullptr;
    CamTopDown* topdown = nullptr;
    CamFixed* drop = nullptr;
};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
{
    // Passes within a centimetre in a straight line and prints both points on failure.
    EXPECT_LT(Vector3::Distance(actual, expected), 0.01f) << what << ": (" << actual.x << ", " << actual.y << ", "
                                                           << actual.z << ") for (" << expected.x << ", " << expected.y
                                                           << ", " << expected.z << ")";
}

TEST_F(CameraControllerTest, TheButtonCyclesTheModesWithTheirRigViewLayersAndLabel)
{
    struct Step {
        int to;
        int rig;           // index into Rigs()
        int fixedAnchor;   // 2 top, 4 left, 5 right
        const char* label;
    };
    struct Cycle {
        int simple;
        std::vector<Step> steps;
    };
    // The third number follows the fixed rig's target, which changes only in modes 2, 4 and 5. It
    // therefore stays on the right anchor from mode 5 through 6, 7, 0 and 1, and returns to the
    // top one at mode 2. The short cycle never leaves the top anchor.
    const Cycle cycles[] = {
        {0,
         {{1, 1, 2, "2/8"},
          {2, 2, 2, "3/8"},
          {3, 3, 2, "4/8"},
          {4, 2, 4, "5/8"},
          {5, 2, 5, "6/8"},
          {6, 4, 5, "7/8"},
          {7, 5, 5, "8/8"},
          {0, 0, 5, "1/8"},
          {1, 1, 5, "2/8"},
          {2, 2, 2, "3/8"}}},
        {1, {{1, 1, 2, "2/3"}, {2, 2, 2, "3/3"}, {0, 0, 2, "1/3"}, {1, 1, 2, "2/3"}}},
    };
    for (const Cycle& cycle : cycles) {
        FreshStore();
        Level::SetSimpleCamera(cycle.simple);
        Build();
        ASSERT_EQ(controller->tot_cams, cycle.simple ? 3 : 8);
        ASSERT_EQ(EnabledRig(), exterior);
        int from = 0;
        for (const Step& step : cycle.steps) {
            SCOPED_TRACE(std::to_string(controller->tot_cams) + " modes, " + std::to_string(from) + " to " +
                         std::to_string(step.to));
            controller->NextCamera();
            const bool cab = step.to == CameraController::CabMode;
            EXPECT_EQ(controller->curr_cam, step.to);
            EXPECT_EQ(EnabledRig(), Rigs()[step.rig]);
            EXPECT_EQ(camera->orthographic, step.to == CameraController::OverheadMode);
            // The size is set in every mode, not just overhead; only the orthographic switch above
            // follows the mode.
            EXPECT_EQ(camera->orthographicSize, 15);
            const SceneObject* anchor = step.fixedAnchor == 4   ? truck.anchors->leftCamera.Get()
                                        : step.fixedAnchor == 5 ? truck.anchors->rightCamera.Get()
                                                                : truck.anchors->topCamera.Get();
            EXPECT_EQ(fixed->target.Get(), anchor);
            // The exterior goes to layer 21 in the cab view and 8 in all others. Interior and
            // mirrors follow the cab view, while driver and nameplate do the opposite.
            EXPECT_EQ(truck.ExteriorLayer(), cab ? 21 : 8);
            EXPECT_EQ(truck.InteriorShown(), cab);
            EXPECT_EQ(truck.DriverShown(), !cab);
            EXPECT_EQ(truck.MirrorsOn(), cab);
            EXPECT_EQ(truck.nameplate->ActiveSelf(), !cab);
            EXPECT_EQ(main->val_curr_camera->text, step.label);
            EXPECT_EQ(Level::GetCamera(), step.to);
            engine_->RunFrame();
            from = step.to;
        }
    }
}

TEST_F(CameraControllerTest, AnotherStoredSimpleCameraValueKeepsModeTwo)
{
    Build();
    CycleTo(2);
    // The world was built with the full cycle of eight. The value 2 is neither the full setting
    // (0) nor the simple one (1), so the press below finds no next mode and leaves mode, rig and
    // label as they were.
    Level::SetSimpleCamera(2);
    controller->NextCamera();
    EXPECT_EQ(controller->curr_cam, 2);
    EXPECT_EQ(EnabledRig(), fixed);
    EXPECT_EQ(main->val_curr_camera->text, "3/8");
}

TEST_F(CameraControllerTest, TheStoredModeStartsTheDriveWhenItIsOneOfTheCycle)
{
    struct Case {
        int simple, stored;
        int mode, rig;
        const char* label;
    };
    // A stored mode counts only if the current cycle contains it. Mode 3 exists among eight but
    // not among the simple three, so it falls back to 0, as do -3 and 12; 7 is the last valid one.
    // Labels count from 1, so mode 7 reads 8/8.
    const Case cases[] = {
        {0, 0, 0, 0, "1/8"}, {1, 3, 0, 0, "1/3"}, {0, 7, 7, 5, "8/8"}, {0, -3, 0, 0, "1/8"}, {0, 12, 0, 0, "1/8"},
        {0, 1, 1, 1, "2/8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("simple " + std::to_string(c.simple) + ", stored " + std::to_string(c.stored));
        FreshStore();
        Level::SetSimpleCamera(c.simple);
        Level::SetCamera(c.stored);
        Build();
        EXPECT_EQ(controller->curr_cam, c.mode);
        EXPECT_EQ(EnabledRig(), Rigs()[c.rig]);
        EXPECT_EQ(main->val_curr_camera->text, c.label);
        EXPECT_EQ(exterior->target.Get(), truck.anchors->CameraLookAtPoint.Get());
        EXPECT_EQ(exterior->height_adjustment, 15) << "the truck's view height";
        EXPECT_EQ(interior->target.Get(), truck.anchors->interiorCamera.Get());
        EXPECT_EQ(front->target.Get(), truck.anchors->frontCamera.Get());
        EXPECT_EQ(topdown->target.Get(), truck.anchors->upCamera.Get());
        EXPECT_EQ(truck.ExteriorLayer(), c.mode == 1 ? 21 : 8);
        if (c.mode == CameraController::RoadsideMode) {
            EXPECT_EQ(drop->target.Get(), controller->drop_camera_object.Get());
            ExpectNear(controller->drop_camera_object->transform().Position(), DropSpotNow(), "the roadside viewpoint");
            // With no parent the viewpoint stays where it was put when the truck drives off.
            EXPECT_EQ(controller->drop_camera_object->transform().Parent(), nullptr) << "left standing";
        }
    }
}

TEST_F(CameraControllerTest, WithoutAnchorsNoRigChangesAndOneLineSaysSo)
{
    // Build is not used, because it would add a truck. Here the controller's veh_cameras is never
    // set.
    engine_ = std::make_unique<Engine>();
    MakeMain();
    MakeCamera();
    engine_->RunFrame();
    for (const Component* rig : Rigs()) EXPECT_TRUE(rig->Enabled()) << "the start step waits for the truck";
    // Capture begins after the first frame, so only what UpdateTargets writes is counted.
    ScopedLogCapture log;
    controller->UpdateTargets();
    // Each line ends in a newline, so one newline means one message.
    EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text();
    EXPECT_FALSE(exterior->target || interior->target || fixed->target || front->target || topdown->target);
}

TEST_F(CameraControllerTest, TheDashboardMakesWayForTheCabViewUnlessPhotoModeIsOn)
{
    struct Case {
        int hideDashboard;
        bool photomode;
        bool shownInCab;
    };
    // The dashboard gives way only when the setting asks for it and photo mode is off. Either
    // photo mode or a setting of 0 keeps it open in the cab.
    for (const Case c : {Case{1, false, false}, Case{1, true, true}, Case{0, false, true}}) {
        SCOPED_TRACE("hide " + std::to_string(c.hideDashboard) + (c.photomode ? ", photo mode" : ""));
        FreshStore();
        Level::SetHideDashboard(c.hideDashboard);
        Build();
        main->photomode = c.photomode;
        controller->NextCamera();
        EXPECT_EQ(main->Panel_Dashboard->active, c.shownInCab);
        // Hidden by hand here, so the next press can show that leaving the cab view does not
        // reopen the dashboard in photo mode.
        if (c.photomode) main->Panel_Dashboard->Hide(false);
        controller->NextCamera();
        EXPECT_EQ(main->Panel_Dashboard->active, !c.photomode) << "back with the chase view; photo mode left it hidden";
    }
}

TEST_F(CameraControllerTest, AnExplosionShakesTheOrbitWithinItsRadiusForThreeSeconds)
{
    Build();
    // The orbit needs time to settle. Otherwise its easing towards the goal would be measured as
    // shake.
    RunSeconds(6);
    const Vector3 still = exterior->transform().Position();
    controller->ShakeCamera(3);
    float farthest = 0;
    for (int frame = 0; frame < 174; ++frame) { // 2.9 s
        engine_->RunFrame();
        farthest = std::max(farthest, Vector3::Distance(exterior->transform().Position(), still));
    }
    EXPECT_GT(farthest, 0.05f) << "it shook";
    EXPECT_LE(farthest, 0.2f + 0.01f);
    // Another 12 frames bring the total to 3.1 s, just past the end of the shake.
    RunSeconds(0.2f);
    EXPECT_LE(exterior->shake, 0);
    ExpectNear(exterior->transform().Position(), still, "at rest again");
}

TEST_F(CameraControllerTest, AShakeReachesTheFrontOrbitInModeThreeAndNothingInTheSideViews)
{
    struct Case {
        int mode;
        float exteriorShake, frontShake;
    };
    // The shake goes to the orbit of the current mode and is not kept for others: in mode 3 the
    // exterior orbit stays at 0, and in side view 5 neither orbit receives any.
    for (const Case c : {Case{3, 0, 3}, Case{5, 0, 0}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Build();
        CycleTo(c.mode);
        controller->ShakeCamera(3);
        EXPECT_EQ(exterior->shake, c.exteriorShake);
        EXPECT_EQ(front->shake, c.frontShake);
    }
}

TEST_F(CameraControllerTest, TheRoadsideViewpointWatchesTheCabAndMovesOnPast75Metres)
{
    Build();
    CycleTo(CameraController::RoadsideMode);
    engine_->RunFrame();
    const Transform& viewpoint = controller->drop_camera_object->transform();
    const Vector3 spot = viewpoint.Position();
    ExpectNear(spot, DropSpotNow(), "ahead of the truck");
    ExpectNear(drop->transform().Position(), spot, "the camera stands there");

    Transform& body = truck.root->transform();
    // The truck is placed relative to the viewpoint, exactly 74 m away here and 76 m below, to
    // fall on either side of the 75 m limit.
    body.SetPosition(spot + Vector3{0, 0, -74});
    engine_->RunFrame();
    ExpectNear(viewpoint.Position(), spot, "kept at 74 m");
    const Vector3 toCab = truck.anchors->interiorCamera->transform().Position() - viewpoint.Position();
    EXPECT_GT(Vector3::Dot(viewpoint.Forward(), toCab.Normalized()), 0.999f) << "looking at the cab";

    body.SetPosition(spot + Vector3{0, 0, -76});
    engine_->RunFrame();
    // DropSpotNow is worked out from the truck's new place, so this passes only if the viewpoint
    // has moved along with it.
    ExpectNear(viewpoint.Position(), DropSpotNow(), "placed anew at 76 m");
}

TEST_F(CameraControllerTest, TheOrbitPullsBackForATrailerAndTakesACouplingMadeInAnotherMode)
{
    Build();
    // Mode 0 is current, so the orbit's distance goes from 10 to 19 within the call.
    controller->ZoomTrailer(true);
    EXPECT_EQ(exterior->distance, 19);
    EXPECT_TRUE(exterior->trailer_attached);
    RunSeconds(4);
    const Vector3 offset = exterior->transform().Position() - truck.anchors->CameraLookAtPoint->transform().Position();
    EXPECT_GE(offset.Magnitude(), 15) << "from behind, past the trailer";
    // The truck keeps its unturned heading along positive z, so a negative z means behind it.
    EXPECT_LT(offset.z, 0) << "behind";

    struct Case {
        int couplingMode;
        bool coupled;
        float distanceThere, distanceBackInZero;
    };
    // Uncoupled in the left side view, coupled again in the cab view: mode 0 catches up when it
    // comes round.
    for (const Case c : {Case{4, false, 19, 10}, Case{1, true, 10, 19}}) {
        SCOPED_TRACE("mode " + std::to_string(c.couplingMode));
        CycleTo(c.couplingMode);
        controller->ZoomTrailer(c.coupled);
        EXPECT_EQ(exterior->distance, c.distanceThere);
        CycleTo(0);
        EXPECT_EQ(exterior->distance, c.distanceBackInZero);
        EXPECT_EQ(exterior->trailer_attached, c.coupled);
    }
}

TEST_F(CameraControllerTest, ATruckChangedInTheCabViewIsSeenFromItsCab)
{
    Build();
    CycleTo(CameraController::CabMode);
    // Copies the pointers, not the truck, so the first truck can still be checked after the
    // change.
    const CameraTruck old = truck;
    const CameraTruck replacement = MakeTruck("Truck2", {100, 0, 60});
    // A new truck is still on layer 0, which shows that the 21 below comes from UpdateTargets.
    EXPECT_EQ(replacement.ExteriorLayer(), 0);
    controller->veh_cameras = replacement.anchors;
    // The anchors must be swapped before this call. It applies the current mode's view to the new
    // truck without any press of the button.
    controller->UpdateTargets();
    EXPECT_EQ(replacement.ExteriorLayer(), 21);
    EXPECT_TRUE(replacement.MirrorsOn());
    EXPECT_TRUE(replacement.InteriorShown());
    EXPECT_FALSE(replacement.DriverShown());
    EXPECT_FALSE(replacement.nameplate->ActiveSelf());
    EXPECT_EQ(interior->target.Get(), replacement.anchors->interiorCamera.Get());
    engine_->RunFrame();
    // The cab rig may sit up to 0.25 m behind the eye, hence 0.3 m; the trucks stand 10 m apart,
    // so the old cab would fail.
    EXPECT_LT(Vector3::Distance(interior->transform().Position(), replacement.anchors->interiorCamera->transform().Position()), 0.3f);
    EXPECT_EQ(old.ExteriorLayer(), 21) << "the old truck is left as it was";
}

TEST_F(CameraControllerTest, EachRigTakesItsAnchorsPoseAfterTheFramesOtherWork)
{
    Build();
    // The truck turns and moves; every rig follows within the frame.
    truck.root->transform().SetPositionAndRotation({120, 1, 40}, Quaternion::FromEuler(0, 70, 0));
    struct Case {
        int mode;
        const SceneObject* anchor;
    };
    // All three modes use the same fixed rig, so each step also shows that its target was changed
    // and the new pose taken within one frame.
    for (const Case c : {Case{2, truck.anchors->topCamera.Get()}, Case{4, truck.anchors->leftCamera.Get()},
                         Case{5, truck.anchors->rightCamera.Get()}}) {
        CycleTo(c.mode);
        engine_->RunFrame();
        ExpectNear(fixed->transform().Position(), c.anchor->transform().Position(), "mode " + std::to_string(c.mode));
        EXPECT_TRUE(Quaternion::Approximately(fixed->transform().Rotation(), c.anchor->transform().Rotation(), 0.01f));
    }
    CycleTo(CameraController::OverheadMode);
    engine_->RunFrame();
    const Transform& up = truck.anchors->upCamera->transform();
    ExpectNear(topdown->transform().Position(), up.Position(), "overhead");
    // The overhead anchor has no tilt of its own, so the downward look comes from the rig, while
    // the top of the picture turns with the truck.
    EXPECT_NEAR(Vector3::Dot(topdown->transform().Forward(), Vector3::down), 1, 1e-4f) << "straight down";
    EXPECT_NEAR(Vector3::Dot(topdown->transform().Up(), truck.root->transform().Forward()), 1, 1e-3f)
        << "the top of the picture toward the heading";
}

TEST_F(CameraControllerTest, TheCabRigSitsAtTheDriversEyeFixedToTheCab)
{
    // Stored before Build, so the drive begins in the cab and the clock's first second can be
    // watched from its start.
    Level::SetCamera(CameraController::CabMode);
    Build();
    const Transform& eye = truck.anchors->interiorCamera->transform();
    const Transform& view = interior->transform();
    // Paused, the eye goes back along the view at once.
    Clock::SetScale(0);
    // With time stopped the distance does not ease but jumps to its goal, which gives the later
    // checks a known 0.25 m.
    engine_->RunFrame();
    Clock::SetScale(1);
    EXPECT_NEAR(interior->SmoothedDistance(), 0.25f, 1e-4f) << "the pinch's farthest back";
    ExpectNear(view.Position(), eye.Position() - view.Forward() * 0.25f, "while paused");

    // In the clock's first second the view eases onto the cab's axes, as after a drag.
    truck.root->transform().SetPositionAndRotation({120, 1, 40}, Quaternion::FromEuler(0, 70, 0));
    engine_->RunFrame();
    const float first = Quaternion::Angle(view.Rotation(), eye.Rotation());
    // The truck has just turned 70 degrees. A view already locked to the cab would show no angle
    // here.
    EXPECT_GT(first, 1);
    RunSeconds(0.5f);
    EXPECT_LT(Quaternion::Angle(view.Rotation(), eye.Rotation()), first);

    // Later it is fixed to the cab, frame by frame.
    RunSeconds(0.5f);
    truck.root->transform().SetPositionAndRotation({140, 1, 40}, Quaternion::FromEuler(0, 160, 0));
    engine_->RunFrame();
    EXPECT_TRUE(Quaternion::Approximately(view.Rotation(), eye.Rotation(), 0.01f));
    // The view now has the eye's rotation, so the eye's own forward direction can stand in for the
    // view's.
    ExpectNear(view.Position(), eye.Position() - eye.Forward() * 0.25f, "a quarter metre back");
}

TEST_F(CameraControllerTest, TheFrontOrbitLooksBackAtTheCabFromAheadAndStaysWithinItsSwing)
{
    Build();
    CycleTo(CameraController::FrontMode);
    // Lets the orbit finish easing, so that the distance and direction below are those of its
    // resting place.
    RunSeconds(6);
    const Transform& anchor = truck.anchors->frontCamera->transform();
    const Vector3 offset = front->transform().Position() - anchor.Position();
    EXPECT_NEAR(offset.Magnitude(), 7, 0.05f) << "the band's nearest";
    // Of the 7 m, more than 4 must lie along the truck's heading, which leaves room for some
    // height and sideways swing.
    EXPECT_GT(Vector3::Dot(offset, truck.root->transform().Forward()), 4) << "ahead of the truck";
    EXPECT_GT(Vector3::Dot(front->transform().Forward(), -offset.Normalized()), 0.999f) << "looking at the front";
    // The swing is signed, so this allows up to 40 degrees to either side.
    EXPECT_LE(std::abs(front->Yaw()), 40);
}

TEST(CameraLayersTest, SetLayerRecursivelyReachesEveryObjectBelow)
{
    Engine engine;
    SceneObject& root = SceneObject::Create("Body");
    SceneObject& cab = SceneObject::Create("Cab");
    cab.transform().SetParent(&root.transform());
    SceneObject& grille = SceneObject::Create("Grille");
    grille.transform().SetParent(&cab.transform());
    SceneObject& outside = SceneObject::Create("Outside");
    // The chain is three objects deep, so stopping at direct children would miss the last. The
    // object outside it must keep its layer 0.
    CameraController::SetLayerRecursively(root, 21);
    EXPECT_EQ(root.layer, 21);
    EXPECT_EQ(cab.layer, 21);
    EXPECT_EQ(grille.layer, 21);
    EXPECT_EQ(outside.layer, 0);
}

} // namespace
