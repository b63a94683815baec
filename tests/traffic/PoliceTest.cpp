// The officer of a police check on a fixture officer built in code: his walk to the truck, the
// check he plays once, and his ragdoll.
#include "tests/traffic/TrafficTestScene.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/spline/SplineMover.h"
#include "platform/spline/SplinePath.h"
#include "traffic/Police.h"

#include <string>
#include <vector>

using namespace traffic_test;

namespace {

AnimationClip Looping(const char* name)
{
    AnimationClip clip;
    clip.name = name;
    clip.length = 1;
    clip.loop = true;
    clip.tracks.push_back({"policeman/Chest", AnimatedProperty::LocalRotation, {{0, {0, 0, 0}}, {1, {0, 10, 0}}}});
    return clip;
}

// An officer standing at the origin with a straight walk to a point 5 m ahead, two bodies of his
// ragdoll under `policeman` and one of his car beside him.
class PoliceTest : public TrafficTest {
protected:
    PoliceTest()
    {
        SceneObject& route = AddChild(officer, "Path");
        route.AddComponent<SplinePath>().linear = true;
        AddChild(route, "Start");
        SceneObject& end = AddChild(route, "End", {0, 0, 5});
        SceneObject& walker = AddChild(officer, "Walker");
        SplineMover& mover = walker.AddComponent<SplineMover>();
        mover.path = route.GetComponent<SplinePath>();
        mover.speed = 2;
        AnimationPlayer& animation = walker.AddComponent<AnimationPlayer>();
        animation.playAutomatically = false;
        for (const char* clip : {Police::StandClip, Police::WalkClip, Police::CheckClip}) animation.clips.push_back(Looping(clip));
        SceneObject& ragdoll = AddChild(walker, "policeman");
        SceneObject& chest = AddChild(ragdoll, "Chest", {0, 1, 0});
        SceneObject& leg = AddChild(chest, "Leg", {0, -0.5f, 0});
        for (SceneObject* part : {&chest, &leg}) {
            part->AddComponent<BoxCollider>().size = {0.3f, 0.5f, 0.3f};
            part->AddComponent<RigidBody>();
        }
        car.AddComponent<BoxCollider>();
        car.AddComponent<RigidBody>().isKinematic = true;

        police.anim = &animation;
        police.path_follow = &mover;
        police.last_point = &end;
        police.policeman = &ragdoll;
        bodies = ragdoll.GetComponentsInChildren<RigidBody>(true);
        engine.RunFrame();
    }

    std::string Clip() const { return std::string(police.anim->CurrentClipName()); }

    SceneObject& officer = SceneObject::Create("Policeman");
    Police& police = officer.AddComponent<Police>();
    SceneObject& car = SceneObject::Create("PoliceCar");
    std::vector<RigidBody*> bodies;
    SceneObject& checkPoint = SceneObject::Create("police_check_point");
};

TEST_F(PoliceTest, HeStandsStillAsAKinematicBodyUntilATruckStops)
{
    EXPECT_EQ(Clip(), Police::StandClip);
    ASSERT_EQ(bodies.size(), 2u);
    for (const RigidBody* body : bodies) EXPECT_TRUE(body->isKinematic);
    engine.RunFor(2);
    EXPECT_FALSE(police.path_follow->IsMoving());
    EXPECT_FALSE(police.done_once);
}

TEST_F(PoliceTest, HeWalksToTheCheckPointAndChecksOnceThere)
{
    checkPoint.transform().SetPosition({3, 0, 4});
    police.MoveToVehicle(checkPoint.transform());
    EXPECT_LT(Vector3::Distance(police.last_point->transform().Position(), {3, 0, 4}), 1e-4f) << "the walk ends at the truck";
    EXPECT_EQ(Clip(), Police::WalkClip);
    EXPECT_TRUE(police.path_follow->IsMoving());

    engine.RunFor(2); // 4 of the walk's 5 m
    EXPECT_EQ(Clip(), Police::WalkClip) << "not checking on the way";
    EXPECT_GT(Vector3::Distance(police.path_follow->transform().Position(), {3, 0, 4}), Police::ArrivedDistance);
    engine.RunFor(0.6f);
    EXPECT_EQ(Clip(), Police::CheckClip);
    EXPECT_TRUE(police.done_once);

    // Moved away and back again, he does not check a second time.
    Transform& walker = police.path_follow->transform();
    walker.SetPosition({20, 0, 0});
    police.anim->Play(Police::StandClip);
    engine.RunFrame();
    walker.SetPosition({3, 0, 4});
    engine.RunFrames(3);
    EXPECT_EQ(Clip(), Police::StandClip);
}

TEST_F(PoliceTest, TheRagdollTurnsEveryBodyUnderHimAndOnlyThose)
{
    police.SetRagdoll(true);
    for (const RigidBody* body : bodies) EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(car.GetComponent<RigidBody>()->isKinematic) << "his car is no part of him";
    police.SetRagdoll(false);
    for (const RigidBody* body : bodies) EXPECT_TRUE(body->isKinematic);

    // Hit on his walk, he falls where he was: the walk and the animation let go of him.
    checkPoint.transform().SetPosition({0, 0, 5});
    police.MoveToVehicle(checkPoint.transform());
    engine.RunFor(0.5f);
    police.SetRagdoll(true);
    const Vector3 chestAt = bodies[0]->transform().Position();
    engine.RunFor(0.5f);
    EXPECT_FALSE(police.path_follow->IsMoving());
    EXPECT_FALSE(police.anim->IsPlaying());
    EXPECT_LT(bodies[0]->transform().Position().y, chestAt.y - 0.5f) << "falls freely";
}

} // namespace
