// The explosive cargo of the gas and oil tankers: armed pieces, the staged blast and what it
// leaves, and how the drive's late step, the save and the truck change meet it.
#include "tests/career/ExplosiveCargoFixture.h"

#include "career/ExplosionTest.h"
#include "career/GameplayData.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/ProgressBar.h"
#include "platform/vehicle/VehicleWheel.h"
#include "truck/CamTouchExt.h"
#include "truck/CameraController.h"

#include <string>
#include <vector>

namespace {

// The timing checks use this as their tolerance, because a condition is looked at only after a
// whole frame has run and so can be seen up to one frame after it came true.
constexpr float Frame = 1.0f / 60.0f;

// Live particle emitters on objects of that name.
int EmittersOn(const std::string& name)
{
    int count = 0;
    // The comparison adds 1 or 0, so an emitter counts only when its own object bears the name;
    // one on a child under another name is left out.
    for (const ParticleEmitter* emitter : SceneObject::FindAll<ParticleEmitter>()) count += emitter->Owner().name == name;
    return count;
}

int OneShotSounds()
{
    int count = 0;
    for (const AudioSource* source : SceneObject::FindAll<AudioSource>()) count += source->Owner().name == "One shot audio";
    return count;
}

bool Burning(const ExplosiveCargo& cargo)
{
    // A cargo without a fire point reads as not burning instead of failing, so the same check can
    // be made before the fire is lit.
    if (!cargo.fire_point) return false;
    const auto flames = cargo.fire_point->GetComponentsInChildren<ParticleEmitter>();
    // all_of holds for an empty list, so emptiness is ruled out first. A single stopped emitter
    // makes the whole answer false.
    return !flames.empty() && std::all_of(flames.begin(), flames.end(), [](const ParticleEmitter* e) { return e->IsPlaying(); });
}

// What the explosive-cargo pushes reach: the velocity an explosion impulse of this strength gives a
// body of this mass at this centre, as the blast's radius and lift shape it.
Vector3 PushOf(float strength, Vector3 centre, const RigidBody& body)
{
    // The push fades linearly to nothing at the radius: a body 10 away from the lowered centre
    // with strength 20 gets 20 * (1 - 10 / 20) = 10, divided by its mass. The formula is meant for
    // distances above 0 and up to 20; it does not clamp beyond that.
    constexpr float Radius = 20, Lift = 1;
    // Measuring from a point below the real centre tilts the push upwards: a body level with the
    // blast and 3 to its side is pushed along (3, 1, 0), not along (3, 0, 0).
    const Vector3 away = body.WorldCenterOfMass() - (centre - Vector3::up * Lift);
    const float distance = away.Magnitude();
    return away / distance * (strength * (1 - distance / Radius) / body.mass);
}

void ExpectNearVector(Vector3 actual, Vector3 expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace

TEST_F(ExplosiveCargoTest, TheLoosePiecesRideInertAndOnlyThey)
{
    StartDrive();
    ExplosiveCargo& cargo = Take();
    // Coupling also runs the first half second of frames, in which the cargo arms its pieces;
    // straight after Take the checks below would come too early.
    Couple();
    ASSERT_TRUE(cargo.body && cargo.wheels);
    EXPECT_EQ(cargo.trailer->Owner().GetComponent<ExplosiveCargo>(), &cargo);
    EXPECT_EQ(cargo.main.Get(), main_);
    EXPECT_TRUE(cargo.explosiveParticle && cargo.fireParticle) << "the two effects are loaded";
    for (const SceneObject* pieces : {cargo.body.Get(), cargo.wheels.Get()}) {
        for (const Collider* collider : pieces->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(collider->Enabled());
        for (const RigidBody* body : pieces->GetComponentsInChildren<RigidBody>(true)) EXPECT_TRUE(body->isKinematic);
    }
    // The trailer itself still rolls on its wheels and is felt by the world.
    const SceneObject& trailer = cargo.Owner();
    // These checks are the other half of the rule: arming must reach the loose pieces alone, since
    // a kinematic trailer or a disabled tank collider would leave the truck towing something that
    // neither rolls nor hits anything.
    EXPECT_FALSE(trailer.GetComponent<RigidBody>()->isKinematic);
    EXPECT_TRUE(trailer.transform().Find("Colliders/TankCollider")->Owner().GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(trailer.GetComponentsInChildren<VehicleWheel>().empty());
    EXPECT_FALSE(cargo.isExploded);
}

TEST_F(ExplosiveCargoTest, ExplodingOnEveryFrameWhileTheHealthStaysBelowZeroRunsOneSequence)
{
    MainGameplay& game = StartDrive();
    ExplosiveCargo& cargo = Take();
    Couple();
    // The reference turns false once the component is destroyed, so the loop below can go on
    // asking without touching a dead object.
    const Ref<ExplosiveCargo> armed = &cargo;
    ScopedLogCapture log;
    // Below zero is what makes the late step ask for the explosion. The value is never raised
    // again, so the request is repeated for as long as the cargo stays coupled.
    game.cargo_damage = -1;
    // The late step asks on every frame; so does this test, on top.
    const auto runAsking = [&](float seconds) {
        for (const float until = Clock::Time() + seconds; Clock::Time() < until;) {
            if (armed) armed->ExplodeTrailer();
            RunFrame();
        }
    };
    // Half a second covers the debris at 0.15 s and the fire two frames later. A second sequence
    // started by a repeated request would show up as a second emitter or a second sound in the
    // counts below.
    runAsking(0.5f);
    EXPECT_TRUE(cargo.isExploded);
    EXPECT_EQ(EmittersOn("FireExplosion"), 1);
    EXPECT_EQ(OneShotSounds(), 1);
    EXPECT_EQ(EmittersOn("Flames"), 1);
    // With the first half second this makes 4 s, past the failure at a little over 3.15 s, while
    // the component itself still has about 4 s to live.
    runAsking(3.5f);
    EXPECT_TRUE(Shown(game.Panel_ExplosiveJobFail));
    EXPECT_FALSE(game.current_job);
    EXPECT_TRUE(game.failed_job);
    // A second failure would find current_job already cleared, and this message in the log would
    // give it away.
    EXPECT_FALSE(log.Contains("Missing current_job!")) << "the job failed once";
    EXPECT_EQ(EmittersOn("Flames"), 1);
}

// A trailer of its own pieces, k of them, weightless and apart above the tank, so that nothing but
// the blast's pushes moves them; the frames of steps 3 and 4 run with the time scale at 0, so
// that no physics step moves anything between them either.
TEST_F(ExplosiveCargoTest, EachPieceIsPushedOncePerDebrisColliderFoundAndTheTruckAlways)
{
    // With 0 pieces the truck's push must still come; 1 and 4 tell a single push per piece apart
    // from one push per collider found.
    for (const int k : {0, 1, 4}) {
        SCOPED_TRACE("debris colliders: " + std::to_string(k));
        MainGameplay& game = StartDrive();
        ExplosiveCargo& cargo = Take();
        SceneObject& trailer = cargo.Owner();
        // The trailer's own debris goes at once, before a frame has run, so that the blast can
        // find only the pieces made below.
        DestroyNow(&trailer.transform().Find("Debris")->Owner());
        SceneObject& pieces = SceneObject::Create("TestDebris");
        pieces.transform().SetParent(&trailer.transform(), false);
        std::vector<Ref<RigidBody>> bodies;
        for (int i = 0; i < k; ++i) {
            SceneObject& piece = SceneObject::Create("Piece" + std::to_string(i));
            piece.transform().SetParent(&pieces.transform(), false);
            // The pieces stand 2 apart and their boxes are 0.5 wide, which leaves 1.5 between
            // neighbours, so they cannot knock each other about when they are set free.
            piece.transform().SetLocalPosition({0, 6, -2.0f * static_cast<float>(i)});
            piece.tag = "ExplosiveDebris";
            piece.layer = 8;
            auto& body = piece.AddComponent<RigidBody>();
            body.useGravity = false;
            // The piece rides along kinematic until the blast frees it; the check after step 2
            // reads this flag to see that it did.
            body.isKinematic = true;
            piece.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
            bodies.emplace_back(body);
        }
        // The stand-alone pieces have to be in place before Couple, whose frames are the first to
        // run and arm whatever body and wheels name at that time.
        cargo.body = &pieces;
        cargo.wheels = nullptr;
        Couple();

        // Read before the explosion, because the point is detached from the trailer by the blast
        // and destroyed later with its effect.
        const Vector3 blast = cargo.explosion_point->transform().Position();
        cargo.ExplodeTrailer();
        // RunUntilHeld answers with the clock time, or -1 when the condition never held, so above
        // 0 means that the step was reached.
        ASSERT_GT(RunUntilHeld(1, [&] { return !game.damage_panel->ActiveSelf(); }), 0) << "step 2 hides the health bar";
        EXPECT_EQ(static_cast<int>(cargo.debris_objects.size()), k);
        // From here the sequence moves on by frames only. Any change of velocity between two
        // RunFrame calls is then the work of an explosion push, not of gravity, tyres or contacts.
        Clock::SetScale(0);
        RigidBody& truck = *game.tempVehicle->GetComponent<RigidBody>();
        const Vector3 truckBefore = truck.Velocity();
        std::vector<Vector3> before;
        for (const Ref<RigidBody>& body : bodies) {
            EXPECT_FALSE(body->isKinematic);
            EXPECT_EQ(body->Owner().Parent(), nullptr) << "thrown off the trailer";
            before.push_back(body->Velocity());
        }
        RunFrame();
        // The truck gets strength 20 and gets it once, whatever k is, and one frame ahead of the
        // pieces.
        ExpectNearVector(truck.Velocity() - truckBefore, PushOf(20, blast, truck), 1e-5f, "the truck's push");
        for (size_t i = 0; i < bodies.size(); ++i) ExpectNearVector(bodies[i]->Velocity(), before[i], 1e-6f, "step 3 pushes the truck only");
        RunFrame();
        for (size_t i = 0; i < bodies.size(); ++i) {
            const Vector3 gained = bodies[i]->Velocity() - before[i];
            // Each collider found pushes the whole set of pieces with strength 1, so with four
            // pieces a single piece gains four pushes, with one piece one push. Because time
            // stands still, the distance is the same for each push and the sum is a plain multiple
            // by k.
            ExpectNearVector(gained, PushOf(1, blast, *bodies[i]) * static_cast<float>(k), 1e-4f,
                             "piece " + std::to_string(i));
        }
        // Normal time again before waiting, as the failure comes after a delay in seconds and not
        // after a number of frames.
        Clock::SetScale(1);
        ASSERT_GT(RunUntilHeld(3.5f, [&] { return Shown(game.Panel_ExplosiveJobFail); }), 0) << "the job fails";
        EXPECT_FALSE(game.current_job);
        EXPECT_TRUE(Burning(cargo));
    }
}

TEST_F(ExplosiveCargoTest, TheSequenceRunsOnTheFrameClockAndLeavesNothingBehind)
{
    MainGameplay& game = StartDrive();
    ExplosiveCargo& cargo = Take();
    Couple();
    Vehicle& truck = *game.vehicle;
    // These references show when their objects are destroyed. The plain reference cargo must not
    // be used once component has turned false, which is why the last part of the test looks only
    // at references and copies.
    const Ref<ExplosiveCargo> component = &cargo;
    const Ref<SceneObject> trailer = &cargo.Owner();
    const Ref<SceneObject> point = cargo.explosion_point;
    const Ref<SceneObject> tank = trailer->transform().Find("Body/Tank")->Owner();
    // Taken while the point still hangs on the trailer, to show later that detaching it kept its
    // place in the world.
    const Vector3 pointAt = point->transform().Position();
    ASSERT_TRUE(truck.trailer_joint);
    ASSERT_EQ(game.main_camera->curr_cam, CameraController::ExteriorMode);

    // The blast, at once.
    const float blast = Clock::Time();
    cargo.ExplodeTrailer();
    EXPECT_TRUE(cargo.isExploded);
    EXPECT_EQ(point->Parent(), nullptr) << "the blast's centre stays where it was";
    ExpectNearVector(point->transform().Position(), pointAt, 1e-4f, "the blast's centre");
    EXPECT_EQ(point->GetComponentsInChildren<ParticleEmitter>().size(), 1u);
    EXPECT_TRUE(point->GetComponentInChildren<ParticleEmitter>()->IsPlaying());
    EXPECT_EQ(point->GetComponentInChildren<ParticleEmitter>()->startSize, 10);
    EXPECT_EQ(OneShotSounds(), 1);
    // Destruction is only pending here: no frame has run since the blast, so the tank can still be
    // reached through its reference.
    EXPECT_TRUE(tank->IsDestroyPending()) << "the parts of destroy_objects go";

    // 0.15 s: the debris come loose.
    const float debris = RunUntilHeld(1, [&] { return !cargo.debris_objects.empty(); });
    // The list fills in the step that frees the pieces, so its first entry marks the end of the
    // 0.15 s delay.
    EXPECT_NEAR(debris - blast, ExplosiveCargo::DebrisDelay, Frame);
    EXPECT_FALSE(game.damage_panel->ActiveSelf());
    // A copy, because the component's own list goes with the component, long before the pieces
    // themselves do.
    const std::vector<Ref<SceneObject>> pieces = cargo.debris_objects;
    for (const Ref<SceneObject>& piece : pieces) {
        EXPECT_EQ(piece->Parent(), nullptr);
        EXPECT_FALSE(piece->GetComponent<RigidBody>()->isKinematic);
        EXPECT_TRUE(piece->GetComponent<Collider>()->Enabled());
    }
    // A frame: the truck's push. A frame: the debris' push, the shake, the rig torn apart, the fire.
    RunFrame();
    // The joint must outlast the truck's push by one frame; finding it gone here would mean that
    // two steps had run in the same frame.
    EXPECT_TRUE(truck.trailer_joint);
    EXPECT_FALSE(Burning(cargo));
    RunFrame();
    EXPECT_FALSE(truck.trailer_joint);
    EXPECT_GT(game.main_camera->cam_exterior->shake, 2.9f);
    EXPECT_TRUE(Burning(cargo));
    // Kept as a reference of its own, since the fire is looked at again after the component that
    // names the fire point is gone.
    const Ref<ParticleEmitter> flames = cargo.fire_point->GetComponentInChildren<ParticleEmitter>();
    // The delay before the failure counts from the frame that tears the rig apart, not from the
    // blast.
    const float torn = Clock::Time();
    EXPECT_FALSE(game.damage_panel->ActiveSelf()) << "the bar stays hidden while the job is failing";

    // 3 s: the job fails and the truck lets the wreck go.
    const float failed = RunUntilHeld(4, [&] { return !game.current_job; });
    EXPECT_NEAR(failed - torn, ExplosiveCargo::FailDelay, Frame);
    EXPECT_TRUE(Shown(game.Panel_ExplosiveJobFail));
    EXPECT_FALSE(truck.trailer);
    // The wreck is left out of use from both sides: the truck forgets its trailer, and the trailer
    // component is switched off and forgets its hitch.
    EXPECT_FALSE(cargo.trailer->Enabled());
    EXPECT_FALSE(cargo.trailer->trailer_attach);
    EXPECT_EQ(game.main_camera->cam_exterior->distance, 10) << "zoomed back in";
    EXPECT_FALSE(point) << "the blast's centre went with its effect";

    // 5 s and a frame later the component goes; the debris lie still until 20 s after the blast,
    // the wreck until 20 s after the failure.
    const float ended = RunUntilHeld(6, [&] { return !component; });
    // The settling delay is followed by one more frame, so the accepted span runs from 5 s to 5 s
    // and two frames after the failure.
    EXPECT_NEAR(ended - failed, ExplosiveCargo::SettleDelay + Frame, Frame);
    EXPECT_TRUE(trailer);
    EXPECT_TRUE(flames && flames->IsPlaying()) << "the wreck burns on";
    for (const Ref<SceneObject>& piece : pieces) {
        // The pieces are frozen and their colliders switched off, so what remains on the road
        // cannot be hit by the truck any more.
        EXPECT_TRUE(piece->GetComponent<RigidBody>()->isKinematic);
        EXPECT_FALSE(piece->GetComponent<Collider>()->Enabled());
    }
    // The component ends roughly 8.2 s after the blast, which leaves about 12 s of waiting for the
    // debris; the limit of 20 s only keeps a failing test from running on.
    const float cleared = RunUntilHeld(20, [&] {
        return std::none_of(pieces.begin(), pieces.end(), [](const Ref<SceneObject>& piece) { return static_cast<bool>(piece); });
    });
    EXPECT_NEAR(cleared - blast, ExplosiveCargo::DebrisSeconds, 2 * Frame);
    EXPECT_TRUE(trailer);
    const float gone = RunUntilHeld(10, [&] { return !trailer; });
    // The two clean-ups count from different moments: with the failure about 3.2 s after the
    // blast, the wreck goes about 3.2 s after the debris.
    EXPECT_NEAR(gone - failed, ExplosiveCargo::WreckSeconds, 2 * Frame);
}

// A tanker that blows up in the destination's bay, or with the auto-park offer on the screen, is
// not delivered in the seconds before its job fails.
TEST_F(ExplosiveCargoTest, ABlastInTheDestinationBayFailsTheJobAndPaysNothing)
{
    MainGameplay& game = StartDrive();
    // A known sum to start with, so that any payment shows as a difference at the end.
    Level::SetMoney(1000);
    ExplosiveCargo& cargo = Take();
    Couple();
    Vehicle& truck = *game.vehicle;
    Trailer& trailer = *cargo.trailer;
    ASSERT_TRUE(game.current_point_unload);
    const Transform& bay = game.current_point_unload->transform();
    // In the zone, but a few metres short of all four corners.
    MoveRig(truck, trailer, bay.Position() + bay.Forward() * 6, bay.EulerAngles().y);
    RunFor(0.5f);
    // The rig has to be known to the unload zone and yet not delivered. Fully inside already, the
    // job could end as a delivery before the blast, and the test would prove nothing.
    ASSERT_TRUE(trailer.check_inside_unload) << "the trailer has not reached the unload zone";
    ASSERT_FALSE(trailer.InsideUnloadZone());
    ASSERT_TRUE(game.current_job);
    game.Panel_AutoPark->Show(true); // as the truck's auto-park zone offers it

    // One frame is enough, because the late step of that same frame reads the health and starts
    // the explosion.
    game.cargo_damage = -1;
    RunFrame();
    ASSERT_TRUE(cargo.isExploded);
    EXPECT_TRUE(game.Panel_AutoPark->IsSlidingOut()) << "the offer is withdrawn";
    // The rig now stands where an unharmed cargo would count as delivered, and the frames that
    // follow give the game the chance to do so.
    MoveRig(truck, trailer, bay.Position(), bay.EulerAngles().y);
    RunFor(0.2f);
    EXPECT_TRUE(trailer.InsideUnloadZone());
    EXPECT_TRUE(!game.Panel_AutoPark->active || game.Panel_AutoPark->IsSlidingOut()) << "nor offered again";
    // Called directly, as a press on the offer while it slides away would do it; the job must
    // still end in failure.
    game.AutoPark();
    ASSERT_GT(RunUntilHeld(4, [&] { return !game.current_job; }), 0);
    EXPECT_TRUE(Shown(game.Panel_ExplosiveJobFail));
    EXPECT_FALSE(Shown(game.Panel_JobDone));
    EXPECT_EQ(Level::GetMoney(), 1000);
    EXPECT_EQ(Level::GetTotalJobsDone(), 0);
    EXPECT_EQ(Level::GetTotalXP(), 0);
}

TEST_F(ExplosiveCargoTest, ARetryBeforeTheSequenceEndsLeavesNoDebrisBehind)
{
    MainGameplay& game = StartDrive();
    ExplosiveCargo& cargo = Take();
    Couple();
    const Ref<SceneObject> wreck = &cargo.Owner();
    const float blast = Clock::Time();
    cargo.ExplodeTrailer();
    // One second is well past the 0.15 s after which the debris list is filled.
    RunFor(1);
    const std::vector<Ref<SceneObject>> pieces = cargo.debris_objects;
    ASSERT_FALSE(pieces.empty());
    // Runs up to 4 s after the blast, however long the steps above took: the job has failed at
    // about 3.2 s, but the sequence goes on until about 8.2 s, so the retry falls in between.
    RunFor(blast + 4 - Clock::Time());
    ASSERT_TRUE(game.retry_job);

    game.RetryJob();
    RunFrame();
    EXPECT_FALSE(wreck) << "the retry takes the wreck away, and its sequence with it";
    ASSERT_TRUE(game.spawned_trailer);
    const Vector3 spawn = Offering().trailer_spawn->transform().Position();
    const Vector3 standing = game.spawned_trailer->transform().Position();
    EXPECT_LT(Vector2(standing.x - spawn.x, standing.z - spawn.z).Magnitude(), 0.05f) << "a new trailer at the company";
    EXPECT_FALSE(game.spawned_trailer->GetComponent<ExplosiveCargo>()->isExploded);
    // The component that started the sequence is gone by now, so the pieces have to disappear at
    // their time without it.
    RunFor(blast + ExplosiveCargo::DebrisSeconds + 2 * Frame - Clock::Time());
    for (const Ref<SceneObject>& piece : pieces) EXPECT_FALSE(piece) << "debris left 20 s after the blast";
}

// After a truck change the truck still names the trailer it left waiting, whose cargo the new
// truck's crashes still wear down; it blows up only once a truck has coupled it again.
TEST_F(ExplosiveCargoTest, AnUncoupledTrailerWaitsForTheCouplingToExplode)
{
    MainGameplay& game = StartDrive();
    ExplosiveCargo& cargo = Take();
    Couple();
    const Transform& kingpin = cargo.transform();
    Level::SetVehicle(7);
    game.ChangeVehicle();
    // Fetched only after the change, which puts another truck in place of the one that coupled the
    // trailer.
    Vehicle& truck = *game.vehicle;
    ASSERT_EQ(truck.trailer.Get(), &cargo.Owner());
    // Off the hitch, so that it does not couple at once.
    truck.transform().SetPosition(truck.transform().Position() + truck.transform().Forward() * 12);
    // The health stays below zero from here on, so that coupling is the one condition still open
    // for the blast.
    game.cargo_damage = -1;
    RunFor(1);
    EXPECT_FALSE(cargo.trailer->IsCoupled());
    EXPECT_FALSE(cargo.isExploded);

    // Backed under it again: the coupling trigger couples it, and the next late step blows it up.
    StandHitchAt(truck, kingpin);
    // AttachTrailer is not called here, unlike in Couple: standing the hitch under the kingpin
    // must be enough for the trigger to couple.
    ASSERT_GT(RunUntilHeld(1, [&] { return cargo.trailer->IsCoupled(); }), 0) << "the new truck did not couple";
    ASSERT_GT(RunUntilHeld(0.1f, [&] { return cargo.isExploded; }), 0);
}

TEST_F(ExplosiveCargoTest, TheCargoHealthIsSavedOnTheBarsScale)
{
    MainGameplay& game = StartDrive();
    // An older save wrote the trailer's own maximum.
    Level::SetTrailerCargoHealth(1000);
    Take();
    EXPECT_EQ(Level::GetJobCargoDamage(), 100) << "a job starts with a whole cargo on the bar's scale";
    Couple();
    // A value that is neither full nor empty, so that a default cannot pass for the saved one
    // after the restart.
    game.cargo_damage = 37;
    game.SaveGame();
    EXPECT_EQ(Level::GetTrailer(), 1);
    // Two healths are saved side by side: the trailer's own stays at 100 while the job's carries
    // the 37 that was worn down.
    EXPECT_EQ(Level::GetTrailerCargoHealth(), 100) << "the template's full health";
    EXPECT_EQ(Level::GetJobCargoDamage(), 37);

    // The second start builds the drive from the save just written; game must not be used from
    // here on.
    MainGameplay& restored = StartDrive();
    ASSERT_TRUE(restored.current_job);
    EXPECT_EQ(restored.current_job->job_type, Job::JobType::Explosive);
    EXPECT_TRUE(restored.explosive_cargo);
    EXPECT_EQ(restored.cargo_damage, 37);
    RunFrame();
    // The bar fills as the cargo suffers: 37 points left of 100 show as 1 - 0.37 = 0.63.
    EXPECT_NEAR(restored.damageBar->value, 0.63f, 1e-5f);
    ASSERT_TRUE(restored.spawned_trailer);
    EXPECT_NE(restored.spawned_trailer->GetComponent<ExplosiveCargo>(), nullptr);
}

TEST_F(ExplosiveCargoTest, SpaceBlowsTheTrailerUpInTestModeOnly)
{
    for (const bool testMode : {false, true}) {
        SCOPED_TRACE(testMode ? "test mode" : "no test mode");
        MainGameplay& game = StartDrive();
        ASSERT_TRUE(game.gameplayData);
        // Set in both rounds, so that the result does not hang on what the content holds or the
        // round before left.
        game.gameplayData->testMode = testMode;
        ExplosiveCargo& cargo = Take();
        Couple();
        In(0).Press("space");
        // The key goes up 0.1 s later, inside the 0.3 s run that follows, so the next round does
        // not start with it held down.
        In(0.1).Release("space");
        RunFor(0.3f);
        EXPECT_EQ(cargo.isExploded, testMode);
        EXPECT_EQ(game.cargo_damage, 100) << "the health has nothing to do with it";
    }
}

// The debug aid, with the time scale at 0 so that only its own push moves the bodies.
TEST_F(ExplosiveCargoTest, TheExplosionTestBlowsAwayWhatThePointerShows)
{
    MainGameplay& game = StartDrive();
    SceneObject& aid = SceneObject::Create("ExplosionTest");
    ExplosionTest& test = aid.AddComponent<ExplosionTest>();
    EXPECT_EQ(test.gamePlay.Get(), &game);
    const Camera& camera = *game.main_camera->cam;
    const Transform& view = game.main_camera->transform();
    const auto crate = [&](const char* name, Vector3 at) -> RigidBody& {
        SceneObject& box = SceneObject::Create(name);
        box.transform().SetPosition(at);
        auto& body = box.AddComponent<RigidBody>();
        body.mass = 10;
        // Without gravity the crates stay where they are put during the frame that runs before
        // time is stopped.
        body.useGravity = false;
        box.AddComponent<BoxCollider>();
        return body;
    };
    RigidBody& shown = crate("Shown", view.Position() + view.Forward() * 4);
    // Off the pointer's ray but within reach of the push, to show that the aid moves bodies around
    // the hit and not only the one it hits.
    RigidBody& beside = crate("Beside", view.Position() + view.Forward() * 4 + view.Right() * 3);
    RunFrame();
    const auto rays = [] {
        int count = 0;
        for (const MeshRenderer* mesh : SceneObject::FindAll<MeshRenderer>()) count += mesh->Owner().name == "DebugRay";
        return count;
    };
    EXPECT_EQ(rays(), 0) << "nothing while the button is up";

    ScopedLogCapture log;
    Clock::SetScale(0);
    const Vector3 pixel = camera.WorldToScreenPoint(shown.transform().Position());
    In(0).MouseTo({pixel.x, pixel.y}).Press("mouse 0");
    // The same pixel gives the test the same hit as the aid. It is cast before the frame, and the
    // assertion makes sure that nothing stands between the camera and the crate.
    const Ray ray = camera.ScreenPointToRay({pixel.x, pixel.y});
    const auto hit = Physics::Raycast(ray.origin, ray.direction);
    ASSERT_TRUE(hit && hit->Body() == &shown);
    // The centre of the push is the point on the crate's surface, not its middle, so even the
    // crate that was hit lies at a distance above 0.
    const Vector3 centre = hit->point;
    RunFrame();
    In(0).Release("mouse 0");
    RunFrame();
    const auto pushOf = [&](const RigidBody& body) {
        const Vector3 away = body.WorldCenterOfMass() - (centre - Vector3::up);
        const float distance = away.Magnitude();
        // The shape of PushOf, but with the force and radius read from the component, so the check
        // follows when those are tuned.
        return away / distance * (test.force * (1 - distance / test.radius) / body.mass);
    };
    ExpectNearVector(shown.Velocity(), pushOf(shown), 1e-3f, "the body under the pointer");
    ExpectNearVector(beside.Velocity(), pushOf(beside), 1e-3f, "a body near it");
    EXPECT_TRUE(log.Contains("explosion test at"));
    // One ray for the normal and one for the view; more would mean that a single click had set off
    // several explosions.
    EXPECT_EQ(rays(), 2);
    Clock::SetScale(1);
    RunFor(ExplosionTest::NormalRaySeconds + 0.1f);
    EXPECT_EQ(rays(), 1) << "the normal's ray goes first";
    // The two runs add up to the view ray's time plus 0.1 s, so the second ray has had its full
    // time as well.
    RunFor(ExplosionTest::ViewRaySeconds - ExplosionTest::NormalRaySeconds);
    EXPECT_EQ(rays(), 0);
}
