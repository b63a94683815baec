#pragma once

#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/math/Quaternion.h"
#include "truck/InputController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// One camera rig on a bare engine with scripted fingers, in window pixels from the bottom left,
// circling a target that faces east. The drive's flags the rigs read start clear and are cleared
// again afterwards.
template <class Rig> class CameraRigTest : public ::testing::Test {
protected:
    CameraRigTest()
    {
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        Input::Module().SetBackend(std::move(backend));
        ClearDriveFlags();
        target = &SceneObject::Create("Target");
        target->transform().SetPositionAndRotation({100, 2, 50}, Quaternion::FromEuler(0, 90, 0));
        camera = &SceneObject::Create("Camera");
        rig = &camera->AddComponent<Rig>();
        rig->target = target;
    }
    ~CameraRigTest() override
    {
        ClearDriveFlags();
        Clock::SetScale(1);
    }

    static void ClearDriveFlags()
    {
        InputController::RestartPressed();
        MainGameplay::jobspanel_on = MainGameplay::paused = false;
    }

    // Finger events take effect on the next frame.
    void Finger(int finger, TouchPhase phase, Vector2 at) { script->At(Clock::UnscaledTime()).Touch(finger, phase, at); }

    void RunFrames(int frames)
    {
        for (; frames > 0; --frames) engine.RunFrame();
    }
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60)); }

    // Puts the fingers down at `from` and, one frame later, moves each by its step: the frame
    // after that is the one in which they are seen moving. They stay down.
    void PutDownAndMove(const std::vector<Vector2>& from, const std::vector<Vector2>& by)
    {
        for (size_t i = 0; i < from.size(); ++i) Finger(static_cast<int>(i), TouchPhase::Began, from[i]);
        engine.RunFrame();
        for (size_t i = 0; i < by.size(); ++i) {
            if (by[i].x != 0 || by[i].y != 0) Finger(static_cast<int>(i), TouchPhase::Moved, from[i] + by[i]);
        }
        engine.RunFrame();
    }

    void LiftAll(const std::vector<Vector2>& at)
    {
        for (size_t i = 0; i < at.size(); ++i) Finger(static_cast<int>(i), TouchPhase::Ended, at[i]);
        engine.RunFrame();
    }

    // One finger dragged from `from` by `step` a frame for `frames` frames, then lifted.
    void Drag(Vector2 from, Vector2 step, int frames)
    {
        Finger(0, TouchPhase::Began, from);
        engine.RunFrame();
        Vector2 at = from;
        for (int i = 0; i < frames; ++i) {
            at += step;
            Finger(0, TouchPhase::Moved, at);
            engine.RunFrame();
        }
        Finger(0, TouchPhase::Ended, at);
        engine.RunFrame();
    }

    // Two quick taps on the same spot; the second finger stays down.
    void DoubleTap(Vector2 at)
    {
        Finger(0, TouchPhase::Began, at);
        engine.RunFrame();
        Finger(0, TouchPhase::Ended, at);
        engine.RunFrame();
        Finger(0, TouchPhase::Began, at);
        engine.RunFrame();
    }

    Engine engine;
    ScriptedInputBackend* script = nullptr;
    SceneObject* target = nullptr;
    SceneObject* camera = nullptr;
    Rig* rig = nullptr;
};
