// The wipers, the mirrors and the pad's focus end to end, headless on the game's own content: a
// scripted pad through the game's bindings, on the generated road truck.
#include "tests/career/DriveLoopFixture.h"

#include "career/FlyPanel.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/audio/AudioSource.h"
#include "truck/CameraController.h"
#include "truck/Mirror.h"
#include "truck/Wipers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int Rain = 2;

class WipersDriveTest : public DriveLoopTest {
protected:
    // By frames: the pause stops the frame clock, not the frames.
    void PadTap(int button)
    {
        const std::string key = "joystick 1 button " + std::to_string(button);
        In(0).Press(key);
        RunFrames(4);
        In(0).Release(key);
        RunFrames(4);
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i) RunFrame();
    }

    static std::shared_ptr<Texture> Shown(const Mirror& mirror)
    {
        const auto* surface = mirror.Owner().GetComponent<MeshRenderer>();
        const MaterialPtr material = surface ? surface->SharedMaterial() : nullptr;
        return material ? material->mainTexture : nullptr;
    }
};

TEST_F(WipersDriveTest, InTheRainTheCabSeesFastWipersWetGlassAndTheMirrorCamerasAndThePadPausesAndResumes)
{
    MainGameplay& main = StartDrive(true);
    ASSERT_TRUE(MainGameplay::controller_connected);
    ASSERT_TRUE(main.vehicle);
    Vehicle& truck = *main.vehicle;
    ASSERT_TRUE(truck.wipers);
    Wipers& wipers = *truck.wipers;
    ASSERT_EQ(truck.mirrors.size(), 2u);
    RunFor(0.5f);

    main.weather = Rain;
    main.ChangeWeather();
    ASSERT_TRUE(main.isRaining);
    PadTap(3); // the camera button: into the cab
    ASSERT_EQ(Level::GetCamera(), Wipers::CabView);
    PadTap(6);
    PadTap(6); // the wiper switch twice: fast
    RunFor(0.3f);
    EXPECT_EQ(wipers.wipering, 2);
    EXPECT_TRUE(wipers.isWiping);
    for (const Ref<SceneObject>& arm : wipers.wipers) {
        const auto* sweep = arm->GetComponent<AnimationPlayer>();
        ASSERT_NE(sweep, nullptr);
        EXPECT_TRUE(sweep->IsPlaying());
        EXPECT_FLOAT_EQ(sweep->speed, 2);
    }
    EXPECT_TRUE(wipers.rainDrips->IsPlaying());
    EXPECT_TRUE(wipers.spashes_A->IsPlaying());
    EXPECT_TRUE(wipers.spashes_B->IsPlaying());
    EXPECT_TRUE(wipers.rainAudio->IsPlaying());
    for (const Ref<SceneObject>& area : wipers.wiperMaskers) EXPECT_TRUE(area && area->ActiveSelf());

    // The mirrors show what their cameras see.
    const Camera* cameras[] = {truck.RearCamL.Get(), truck.RearCamR.Get()};
    for (size_t side = 0; side < 2; ++side) {
        ASSERT_NE(cameras[side], nullptr);
        EXPECT_TRUE(cameras[side]->Enabled());
        ASSERT_TRUE(truck.mirrors[side]->interior);
        EXPECT_EQ(truck.mirrors[side]->interior, cameras[side]->targetTexture);
        EXPECT_EQ(Shown(*truck.mirrors[side]), truck.mirrors[side]->interior) << side;
    }

    // Back outside: the plain picture.
    for (int tap = 0; tap < CameraController::AllModes && Level::GetCamera() != CameraController::ExteriorMode; ++tap) PadTap(3);
    ASSERT_EQ(Level::GetCamera(), CameraController::ExteriorMode);
    for (size_t side = 0; side < 2; ++side) {
        EXPECT_FALSE(cameras[side]->Enabled());
        EXPECT_EQ(Shown(*truck.mirrors[side]), truck.mirrors[side]->exterior) << side;
    }
    EXPECT_TRUE(wipers.rainDrips->IsPlaying()) << "left as they were outside the cab";

    // The pad's pause button pauses with the focus on resume; its confirm resumes the drive.
    PadTap(7);
    ASSERT_TRUE(MainGameplay::paused);
    ASSERT_TRUE(main.Panel_Pause);
    const Transform* resume = main.Panel_Pause->Owner().transform().Find("btn_resume");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(ui::UiSystem::Current().PadFocused(), &resume->Owner());
    PadTap(0);
    EXPECT_FALSE(MainGameplay::paused);
}

} // namespace
