// A railway crossing and its barriers on a fixture crossing built in code: a kinematic train
// that runs along x through the crossing's own trigger, stop lines, barriers and lamps.
#include "tests/traffic/TrafficTestScene.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/AnimationPlayer.h"
#include "traffic/Barrier.h"
#include "traffic/CaleFerata.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace traffic_test;

namespace {

// Long enough that nothing runs out while a test waits.
std::unique_ptr<AudioClip> MakeClip(const char* name)
{
    return std::make_unique<AudioClip>(name, 1, 100, std::vector<float>(100 * 600, 0.0f));
}

// A gate whose clips swing its arm for 2 s, with its own sound.
Barrier& MakeGate(SceneObject& at, AudioClip& clip, bool playSound)
{
    AnimationPlayer& anim = AddGateClips(at);
    Barrier& barrier = at.AddComponent<Barrier>();
    barrier.anim = &anim;
    barrier.sound = &at.AddComponent<AudioSource>();
    barrier.sound->clip = &clip;
    barrier.playSound = playSound;
    return barrier;
}

// The road, 10 m wide, runs along z through the origin; the crossing's trigger lies on the track
// a train's length beyond the road's far edge (the crossing object's own collider at x = 27), and
// the train of two 10 m wagons starts with its centre at x = -40 and heads for x = 60.
class CaleFerataTest : public TrafficTest {
protected:
    static constexpr float TriggerX = 27;
    static constexpr float TrainStartX = -40;
    static constexpr float TargetX = 60;

    explicit CaleFerataTest(bool simple = false)
    {
        crossingObject.SetActive(false);
        crossingObject.transform().SetPosition({TriggerX, 0, 0});
        BoxCollider& trigger = crossingObject.AddComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {4, 4, 6};
        crossing = &crossingObject.AddComponent<CaleFerata>();
        crossing->simple = simple;
        crossing->dont_cross0 = &MakeZone("Untagged", {-TriggerX, 0, -10}, {6, 3, 2}, &crossingObject);
        crossing->dont_cross1 = &MakeZone("Untagged", {-TriggerX, 0, 10}, {6, 3, 2}, &crossingObject);
        crossing->bariera0 = &MakeGate(AddChild(crossingObject, "Barrier0", {-TriggerX + 5, 0, -8}), *gateClip, false);
        crossing->bariera1 = &MakeGate(AddChild(crossingObject, "Barrier1", {-TriggerX - 5, 0, 8}), *gateClip, false);
        halos = {&AddChild(crossingObject, "Halo0"), &AddChild(crossingObject, "Halo1")};
        crossing->halo_0 = halos[0];
        crossing->halo_1 = halos[1];
        for (SceneObject* halo : halos) halo->SetActive(true); // lit in the editor: the start puts them out
        crossing->bell = &AddSound("Bell", *bellClip);
        crossing->train_sound = &AddSound("TrainSound", *trainClip);

        train.transform().SetPosition({TrainStartX, 0, 0});
        RigidBody& body = train.AddComponent<RigidBody>();
        body.isKinematic = true;
        body.useGravity = false;
        for (float wagon : {5.0f, -5.0f}) {
            SceneObject& car = AddChild(train, "Wagon", {wagon, 1, 0});
            car.tag = CaleFerata::TrainTag;
            car.AddComponent<BoxCollider>().size = {9.5f, 3, 3};
        }
        crossing->train = &train;
        crossing->target_train_pos = &SceneObject::Create("Target");
        crossing->target_train_pos->transform().SetPosition({TargetX, 0, 0});
        crossingObject.SetActive(true);
        engine.RunFrame();
    }

    AudioSource& AddSound(const char* name, AudioClip& clip)
    {
        SceneObject& holder = AddChild(crossingObject, name);
        holder.SetActive(false);
        AudioSource& sound = holder.AddComponent<AudioSource>();
        sound.clip = &clip;
        sound.playOnAwake = false;
        holder.SetActive(true);
        return sound;
    }

    float TrainX() const { return crossing->train->transform().Position().x; }
    bool Playing(const Ref<AudioSource>& sound) const { return sound && sound->IsPlaying(); }
    bool LampsLit() const { return halos[0]->ActiveSelf() && halos[1]->ActiveSelf(); }
    bool LampsDark() const { return !halos[0]->ActiveSelf() && !halos[1]->ActiveSelf(); }
    std::string LineTags() const { return crossing->dont_cross0->Owner().tag + "," + crossing->dont_cross1->Owner().tag; }
    bool BothGates(const char* clip) const
    {
        return crossing->bariera0->anim->IsPlaying(clip) && crossing->bariera1->anim->IsPlaying(clip);
    }
    void RunUntilTrainPast(float x, float limit = 30)
    {
        const float until = Clock::Time() + limit;
        while (crossing->train && TrainX() < x && Clock::Time() < until) engine.RunFrame();
    }

    std::unique_ptr<AudioClip> gateClip = MakeClip("gate");
    std::unique_ptr<AudioClip> bellClip = MakeClip("bell");
    std::unique_ptr<AudioClip> trainClip = MakeClip("train");
    SceneObject& crossingObject = SceneObject::Create("CaleFerata");
    CaleFerata* crossing = nullptr;
    std::vector<SceneObject*> halos;
    SceneObject& train = SceneObject::Create("Train"); // for the set-up only: the crossing destroys it
};

TEST_F(CaleFerataTest, IdleTheBarriersAreUpTheLampsDarkAndTheTrafficGoes)
{
    EXPECT_TRUE(BothGates(Barrier::OpenClip));
    EXPECT_TRUE(LampsDark());
    EXPECT_TRUE(crossing->traffic_go);
    EXPECT_FALSE(crossing->train_go);
    EXPECT_FALSE(Playing(crossing->bell));
    EXPECT_FALSE(Playing(crossing->train_sound));
    engine.RunFor(3);
    EXPECT_EQ(TrainX(), TrainStartX) << "the train waits for a truck";
    EXPECT_EQ(LineTags(), "Untagged,Untagged");
}

TEST_F(CaleFerataTest, TheTrainClosesTheCrossingUntilItReachesTheTriggerAndIsRemovedOncePast)
{
    crossing->Initiate();
    EXPECT_TRUE(BothGates(Barrier::CloseClip));
    EXPECT_EQ(LineTags(), "caleferata_stop,caleferata_stop");
    EXPECT_FALSE(crossing->traffic_go);
    EXPECT_TRUE(Playing(crossing->bell));
    EXPECT_TRUE(Playing(crossing->train_sound));
    EXPECT_TRUE(crossing->train_go);

    engine.RunFor(1);
    crossing->bariera0->anim->Play(Barrier::OpenClip); // whatever the gate did since
    crossing->Initiate();
    EXPECT_TRUE(crossing->bariera0->anim->IsPlaying(Barrier::OpenClip)) << "a second Initiate is ignored";
    crossing->bariera0->Close();

    // The leading wagon's front (9.75 m ahead of the centre) meets the trigger's near face, 2 m short of it.
    RunUntilTrainPast(TriggerX - 2 - 9.75f - 0.5f);
    EXPECT_FALSE(crossing->traffic_go) << "at " << TrainX();
    EXPECT_EQ(LineTags(), "caleferata_stop,caleferata_stop");
    RunUntilTrainPast(TriggerX - 2 - 9.75f + 0.5f);
    EXPECT_TRUE(crossing->traffic_go) << "at " << TrainX();
    EXPECT_TRUE(BothGates(Barrier::OpenClip));
    EXPECT_EQ(LineTags(), "Untagged,Untagged");
    EXPECT_FALSE(Playing(crossing->bell));
    EXPECT_TRUE(Playing(crossing->train_sound)) << "the train still runs";

    // The first wagon leaving is not the train leaving: the tail leaves 9.75 m past the far face.
    RunUntilTrainPast(TriggerX + 2 + 9.75f - 0.5f);
    ASSERT_TRUE(crossing->train);
    EXPECT_TRUE(crossing->train_go);
    RunUntilTrainPast(TriggerX + 2 + 9.75f + 0.5f);
    engine.RunFrame(); // the destroy lands at the frame's end
    EXPECT_FALSE(crossing->train);
    EXPECT_FALSE(crossing->train_go);
    EXPECT_FALSE(Playing(crossing->train_sound));
    engine.RunFor(1);
    EXPECT_TRUE(crossing->traffic_go);
    EXPECT_TRUE(LampsDark() || LampsLit()) << "the lamps simply stop";
}

TEST_F(CaleFerataTest, TheTrainRunsAtTenMetresASecondAndTheLampsFlashOnTheSecondHalfOfEachSecond)
{
    crossing->Initiate();
    const float startX = TrainX(), start = Clock::Time();
    int darkFrames = 0, litFrames = 0;
    for (int frame = 0; frame < 180; ++frame) {
        engine.RunFrame();
        const float sinceStamp = Clock::Time() - crossing->last_update;
        if (sinceStamp < 0.49f && Clock::Time() - start > 1.05f) {
            EXPECT_TRUE(LampsDark()) << "at " << Clock::Time();
            ++darkFrames;
        }
        if (sinceStamp > 0.51f && sinceStamp < 0.99f) {
            EXPECT_TRUE(LampsLit()) << "at " << Clock::Time();
            ++litFrames;
        }
    }
    EXPECT_GT(darkFrames, 40);
    EXPECT_GT(litFrames, 60);
    EXPECT_NEAR((TrainX() - startX) / (Clock::Time() - start), CaleFerata::TrainSpeed, 0.2f);
    EXPECT_NEAR(crossing->train->transform().Position().z, 0, 1e-4f) << "straight for its target";
}

TEST_F(CaleFerataTest, PausingHoldsTheTrainAndTheLamps)
{
    crossing->Initiate();
    engine.RunFor(1.7f); // lamps lit
    ASSERT_TRUE(LampsLit());
    MainGameplay::paused = true;
    const float x = TrainX();
    engine.RunFor(2);
    EXPECT_EQ(TrainX(), x);
    EXPECT_TRUE(LampsLit());
    MainGameplay::paused = false;
    engine.RunFor(0.5f);
    EXPECT_GT(TrainX(), x + 4);
}

class SimpleCrossingTest : public CaleFerataTest {
protected:
    SimpleCrossingTest() : CaleFerataTest(true) {}
};

TEST_F(SimpleCrossingTest, OnlyTheTrainRunsAtTwentyFiveMetresASecond)
{
    crossing->bariera0->anim->Play(Barrier::CloseClip);
    crossing->bariera1->anim->Play(Barrier::CloseClip);
    crossing->Initiate();
    EXPECT_TRUE(BothGates(Barrier::CloseClip)) << "no barrier changes";
    EXPECT_EQ(LineTags(), "Untagged,Untagged");
    EXPECT_TRUE(crossing->traffic_go);
    EXPECT_FALSE(Playing(crossing->bell));
    EXPECT_TRUE(Playing(crossing->train_sound));
    EXPECT_TRUE(LampsLit()) << "the start left its lamps alone";
    const float startX = TrainX(), start = Clock::Time();
    engine.RunFor(1);
    EXPECT_NEAR((TrainX() - startX) / (Clock::Time() - start), CaleFerata::SimpleTrainSpeed, 0.5f);
    RunUntilTrainPast(TriggerX, 10);
    EXPECT_EQ(LineTags(), "Untagged,Untagged");
    EXPECT_TRUE(crossing->traffic_go);
    RunUntilTrainPast(TargetX, 10);
    engine.RunFrame();
    EXPECT_FALSE(crossing->train) << "past the trigger it is gone all the same";
}

// The crossing's stop line lies across the road at z = -10: a car coming up it while the train
// runs waits there until the train has reached the trigger.
TEST_F(CaleFerataTest, ACarWaitsAtTheLineUntilTheTrainReachesTheTrigger)
{
    crossing->Initiate();
    CarOnRoute traffic({0, 0, -40}, {0, 0, 160});
    RunUntilTrainPast(TriggerX - 2 - 9.75f - 0.3f);
    ASSERT_FALSE(crossing->traffic_go);
    EXPECT_GT(traffic.Position().z, -13) << "it came up to the line";
    EXPECT_LT(traffic.Position().z, -9) << "and waits in it";
    const float waitingAt = traffic.Position().z;
    engine.RunFor(3);
    EXPECT_TRUE(crossing->traffic_go);
    EXPECT_GT(traffic.Position().z, waitingAt + 5) << "the barriers are up: it drives on";
}

// Gates of the yards and crossings.
class BarrierTest : public TrafficTest {
protected:
    std::unique_ptr<AudioClip> clip = MakeClip("gate");
    Barrier& gate = MakeGate(SceneObject::Create("Gate"), *clip, true);
};

TEST_F(BarrierTest, TheTrailerHoldsTheGateOpenAfterTheTruckHasLeft)
{
    gate.Open();                     // the truck drives in
    gate.HoldTrailer();              // and its trailer
    gate.Close();                    // the truck leaves
    EXPECT_TRUE(gate.anim->IsPlaying(Barrier::OpenClip));
    gate.CloseTrailer();             // the trailer leaves
    EXPECT_TRUE(gate.anim->IsPlaying(Barrier::CloseClip));
    EXPECT_FALSE(gate.trailer_inside);
    gate.Open();
    gate.Close();
    EXPECT_TRUE(gate.anim->IsPlaying(Barrier::CloseClip)) << "without a trailer the last call decides";
}

TEST_F(BarrierTest, ItsSoundIsNeverRestartedWhilePlaying)
{
    gate.Open();
    ASSERT_TRUE(gate.sound->IsPlaying());
    engine.RunFor(1);
    const float played = gate.sound->Time();
    ASSERT_GT(played, 0.5f);
    gate.HoldTrailer();
    gate.Close();
    EXPECT_GE(gate.sound->Time(), played);
    gate.Open();
    EXPECT_GE(gate.sound->Time(), played);
    gate.CloseTrailer();
    EXPECT_GE(gate.sound->Time(), played);
    gate.sound->Stop();
    gate.playSound = false;
    gate.Open();
    EXPECT_FALSE(gate.sound->IsPlaying()) << "a silent gate";
}

} // namespace
