#pragma once

#include "tests/career/DriveStartFixture.h"
#include "tests/support/TouchTap.h"

#include "career/FlyPanel.h"

#include "platform/engine/Clock.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "traffic/AI_Traffic.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"

#include <memory>
#include <string>

// A running drive on the game's own content, with the game's input bindings and scripted input,
// and the clock helpers the drive's timers need.
class DriveLoopTest : public DriveStartTest {
protected:
    // Starts the drive with the player's first-run choices made, so the HUD is laid out; with a
    // pad, one is plugged in from the first frame.
    MainGameplay& StartDrive(bool withPad = false)
    {
        Level::SetSetDrivingPopup(1);
        Load();
        auto backend = std::make_unique<ScriptedInputBackend>();
        script_ = backend.get();
        if (withPad) script_->AtFrame(0).ConnectPad("Pad");
        Input::Module().SetBackend(std::move(backend));
        EXPECT_TRUE(Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json"));
        while (frames_ < FrameBudget && !main_->go) RunFrame();
        EXPECT_TRUE(main_->go);
        return *main_;
    }

    // Input at a moment from now, on the unscaled clock the script plays on.
    ScriptedInputBackend::Moment In(double seconds) { return script_->At(Clock::UnscaledTime() + seconds); }

    void RunFor(float seconds)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) RunFrame();
    }

    // A finger down on the middle of the widget and up again a moment later.
    void Tap(const ui::Widget& widget, int finger)
    {
        const ui::PixelRect rect = widget.ScreenRect();
        ASSERT_FALSE(rect.Empty()) << widget.Owner().name << " is not on the screen";
        const float height = static_cast<float>(ui::UiSystem::Current().ScreenArea().height);
        const Vector2 at{rect.x + rect.width * 0.5f, height - (rect.y + rect.height * 0.5f)};
        In(0).Touch(finger, TouchPhase::Began, at);
        In(0.1).Touch(finger, TouchPhase::Ended, at);
        RunFor(0.2f);
    }

    // Puts a standing truck at a place, its wheels on the ground, nothing moving.
    static void Teleport(Vehicle& truck, Vector3 position, Quaternion rotation)
    {
        truck.transform().SetPositionAndRotation(position, rotation);
        Still(truck.Owner());
    }

    static void Still(SceneObject& object)
    {
        if (auto* body = object.GetComponent<RigidBody>()) {
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
    }

    // Moves the coupled truck and trailer together, as one rigid rig, so that the middle of the
    // trailer's four corners stands over `target` with the trailer heading `yaw`; heights stay.
    static void MoveRig(Vehicle& truck, Trailer& trailer, Vector3 target, float yaw)
    {
        Vector3 middle{};
        for (const Ref<SceneObject>& corner :
             {trailer.collider_check0, trailer.collider_check1, trailer.collider_check2, trailer.collider_check3})
            middle = middle + corner->transform().Position() * 0.25f;
        const Quaternion turn = Quaternion::FromEuler(0, yaw - trailer.transform().EulerAngles().y, 0);
        const Vector3 to{target.x, middle.y, target.z};
        for (Transform* part : {&trailer.transform(), &truck.transform()})
            part->SetPositionAndRotation(to + turn * (part->Position() - middle), turn * part->Rotation());
        Still(trailer.Owner());
        Still(truck.Owner());
    }

    // Drives through the company's gate, stops in its warehouse and opens the job board by touch.
    void OpenJobBoard(MainGameplay& main, const Transform& gate)
    {
        Teleport(*main.vehicle, gate.Position() - gate.Forward() * 16, gate.Rotation());
        In(0).Press("w");
        ASSERT_TRUE(RunUntil(8, [&] { return main.Panel_Warehouse_0->active; })) << "no warehouse prompt";
        In(0).Release("w").Press("s");
        RunFor(3);
        In(0).Release("s");
        RunFor(0.5f); // the prompt has slid in
        const Transform* showJobs = main.Panel_Warehouse_0->Owner().transform().Find("btn_show_jobs");
        ASSERT_NE(showJobs, nullptr);
        Tap(*showJobs->Owner().GetComponent<ui::Widget>(), 0);
        ASSERT_TRUE(main.Panel_Warehouse_1->active) << "no job board";
        RunFor(0.5f);
    }

    // From in front of the waiting trailer, backs under its kingpin in reverse until it couples,
    // then pulls on a little in forward gear.
    void CoupleByReversing(Vehicle& truck, Trailer& trailer)
    {
        const Transform& waiting = trailer.transform();
        const Transform& body = truck.transform();
        const Vector3 hitchInTruck = body.Rotation().Inverse() * (truck.trailer_attach->transform().Position() - body.Position());
        Teleport(truck, waiting.Position() + waiting.Forward() * 7 - waiting.Rotation() * hitchInTruck, waiting.Rotation());
        RunFor(0.5f);
        In(0).Press("2");
        In(0.1).Release("2").Press("w");
        ASSERT_TRUE(RunUntil(20, [&] { return trailer.IsCoupled(); })) << "the truck did not couple";
        In(0).Release("w").Press("s");
        RunFor(2);
        In(0).Release("s").Press("1");
        In(0.1).Release("1");
        RunFor(0.3f);
    }

    // A drive with no traffic: cars running into a standing truck would only add noise.
    MainGameplay& StartStandingDrive()
    {
        MainGameplay& main = StartDrive();
        for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
            if (!spawner) continue;
            spawner->KillAllCars();
            spawner->SetEnabled(false);
        }
        return main;
    }

    // The pause stops the frame clock, so waits here count unscaled time.
    void RunUnscaled(double seconds)
    {
        const double until = Clock::UnscaledTime() + seconds;
        while (Clock::UnscaledTime() < until) RunFrame();
    }

    // A tap on a button as it is laid out now, on the unscaled clock; the button must take it.
    void TapOn(const SceneObject& button)
    {
        RunFrame(); // laid out as the last change left it
        TouchTap(*script_, button, [this](double seconds) { RunUnscaled(seconds); });
    }

    // A stamp whose interval ends with the next frame (intervals are strict), or one frame later.
    static float DueNextFrame(float interval) { return Clock::Time() - interval; }
    static float DueAfterTwoFrames(float interval) { return Clock::Time() - interval + 1.5f * Clock::Delta(); }

    ScriptedInputBackend* script_ = nullptr;
};
