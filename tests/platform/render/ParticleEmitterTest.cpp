/*
 * Runs a particle emitter for simulated time and checks how many particles are out, where they are
 * and whether it still counts as playing. The fixture's emitter does not start by itself, so each
 * test sets its rate, lifetime and speed first and then calls Play for steady emission or Emit for
 * a fixed number. Expected counts are rate times time, with a tolerance of one for where the
 * frames fall. The last test asks the render world which emitters a camera would draw.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

namespace {

class ParticleEmitterTest : public ::testing::Test {
protected:
    Engine engine;  // 1/60 s frames
    SceneObject& object = SceneObject::Create("smoke");
    // Initialised by a call that uses the object, so it has to be declared below it.
    ParticleEmitter& emitter = AddStopped();

    ParticleEmitter& AddStopped()
    {
        // An active object could start the emitter as soon as it is added, before playOnAwake is
        // switched off.
        object.SetActive(false);
        ParticleEmitter& added = object.AddComponent<ParticleEmitter>();
        added.playOnAwake = false;
        object.SetActive(true);
        return added;
    }
};

TEST_F(ParticleEmitterTest, PlayOnAwakeStartsBeforeTheFirstFrame)
{
    SceneObject& rain = SceneObject::Create("fx_rain");
    auto& falling = rain.AddComponent<ParticleEmitter>();
    engine.RunFrame();
    EXPECT_TRUE(falling.IsPlaying());
    EXPECT_FALSE(emitter.IsPlaying());
}

TEST_F(ParticleEmitterTest, EmitsAtItsRateCarryingFractionsOver)
{
    emitter.emissionRate = 30;
    emitter.startLifetime = 10;
    emitter.Play();
    engine.RunFor(1.0f);
    // At 60 frames a second this is half a particle a frame. Without carrying the fraction over,
    // rounding down would emit none. The ten-second lifetime keeps any from dying meanwhile.
    EXPECT_NEAR(static_cast<int>(emitter.Particles().size()), 30, 1);
}

TEST_F(ParticleEmitterTest, ARateOfZeroEmitsNothingAndRaisingItResumes)
{
    emitter.emissionRate = 0;
    emitter.Play();
    engine.RunFor(0.5f);
    EXPECT_TRUE(emitter.Particles().empty());
    EXPECT_TRUE(emitter.IsPlaying());
    emitter.emissionRate = 10;
    engine.RunFor(0.5f);
    EXPECT_NEAR(static_cast<int>(emitter.Particles().size()), 5, 1);
}

TEST_F(ParticleEmitterTest, ParticlesMoveAlongTheEmitterAndDieAtTheirLifetime)
{
    emitter.coneAngle = 0;
    emitter.startSpeed = 6;
    emitter.startLifetime = 0.5f;
    object.transform().SetEulerAngles({0, 90, 0});  // forward is +x
    // Emits without Play having been called, so this is the only particle.
    emitter.Emit(1);
    engine.RunFrames(15);  // 0.25 s
    ASSERT_EQ(emitter.Particles().size(), 1u);
    EXPECT_NEAR(emitter.Particles()[0].position.x, 1.5f, 1e-3f);
    EXPECT_NEAR(emitter.Particles()[0].position.z, 0.0f, 1e-3f);
    // 31 frames in all, about 0.517 s, which is just past the lifetime of 0.5 s.
    engine.RunFrames(16);
    EXPECT_TRUE(emitter.Particles().empty());
}

TEST_F(ParticleEmitterTest, StopEndsEmissionButLeavesLiveParticles)
{
    emitter.emissionRate = 60;
    // Longer than the whole test, so a changed count could only come from emission.
    emitter.startLifetime = 5;
    emitter.Play();
    engine.RunFor(0.5f);
    const size_t alive = emitter.Particles().size();
    emitter.Stop();
    EXPECT_FALSE(emitter.IsPlaying());
    engine.RunFor(0.5f);
    EXPECT_EQ(emitter.Particles().size(), alive);
}

TEST_F(ParticleEmitterTest, ANonLoopingEmitterEndsAfterItsDurationOnceItsParticlesAreGone)
{
    emitter.looping = false;
    emitter.duration = 0.5f;
    emitter.emissionRate = 20;
    emitter.startLifetime = 0.25f;
    emitter.Play();
    engine.RunFor(0.5f);
    // Ten have been emitted by now, but only those from the last 0.25 s are alive: 20 times 0.25
    // is 5.
    EXPECT_NEAR(static_cast<int>(emitter.Particles().size()), 5, 1);
    engine.RunFor(0.1f);
    // At 0.6 s emission is over, but the last particles live until about 0.75 s, and the emitter
    // counts as playing until they are gone.
    EXPECT_TRUE(emitter.IsPlaying());
    engine.RunFor(0.3f);
    EXPECT_TRUE(emitter.Particles().empty());
    EXPECT_FALSE(emitter.IsPlaying());
}

TEST_F(ParticleEmitterTest, TimeScaleZeroHoldsTheParticles)
{
    emitter.emissionRate = 10;
    emitter.Play();
    engine.RunFor(0.5f);
    const auto before = emitter.Particles().size();
    Clock::SetScale(0);
    engine.RunFor(0.5f);
    EXPECT_EQ(emitter.Particles().size(), before);
}

TEST_F(ParticleEmitterTest, NeverMoreThanTheMaximum)
{
    emitter.maxParticles = 3;
    emitter.Emit(10);
    EXPECT_EQ(emitter.Particles().size(), 3u);
}

TEST_F(ParticleEmitterTest, CamerasDrawOnlyEmittersOnTheirLayersWithParticlesOut)
{
    Camera& camera = MakeCamera("eye", {0, 0, -10});
    emitter.Emit(1);
    EXPECT_EQ(RenderWorld::Current().BuildView(camera).emitters.size(), 1u);
    // Clears bit 0, the layer the emitter's object is on.
    camera.cullingMask = ~1u;
    EXPECT_TRUE(RenderWorld::Current().BuildView(camera).emitters.empty());
    // All layers are restored, so the empty result that follows is due to Clear alone.
    camera.cullingMask = Camera::EverythingMask;
    emitter.Clear();
    EXPECT_TRUE(RenderWorld::Current().BuildView(camera).emitters.empty());
}

}  // namespace
