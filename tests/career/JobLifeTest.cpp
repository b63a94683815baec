// A job's road from the board to the delivery, failure, retry or cancel, and the career's books,
// on a drive started on the game's own content.
//
// The coupling and the drive's per-frame timer come with other work: these tests couple the way the
// coupling does (the trailer's `vehicle`, then `UpdateDashbaord` and the timer or cargo start) and
// let a timed job run out the way the drive's late step does (time below 0, then `JobFailed`).
#include "tests/career/DriveStartFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/MapNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/ContentReader.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/ProgressBar.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Tolerance for positions and angles, which pass through float transforms.
constexpr float Close = 0.01f;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, Close) << what;
    EXPECT_NEAR(actual.y, expected.y, Close) << what;
    EXPECT_NEAR(actual.z, expected.z, Close) << what;
}

// Stands in for a missing label, so the comparison fails with a readable text and no null is
// dereferenced.
std::string Text(const Ref<ui::Label>& label) { return label ? label->text : "<no label>"; }

// Asks for both flags, because the panel's state and the object it moves can differ while the
// panel slides out. A test that expects a panel to be gone may therefore have to run some frames
// first.
bool Shown(const Ref<FlyPanel>& panel) { return panel && panel->active && panel->main_obj->ActiveSelf(); }

// Destroyed, or on its way out at the end of the frame.
bool Gone(const Ref<SceneObject>& object) { return !object || object->IsDestroyPending(); }

// A seed under which the engine's next draw over [4, 7) is the wanted one.
uint32_t SeedDrawing(int wanted)
{
    // Tries seeds from 1 upwards. The wanted value must be 4, 5 or 6, as the upper bound 7 is not
    // drawn; with another value the search would not end.
    for (uint32_t seed = 1;; ++seed) {
        if (RandomGenerator(seed).Range(4, 7) == wanted) return seed;
    }
}

// Supplies the steps of a job's life: MakeJob builds one with known figures, TakeJob spawns its
// trailer, Couple starts the haul, and JobComplete, JobFailed or CancelJob ends it. The order
// matters, because Couple needs the running job and trailer that TakeJob provides.
class JobLifeTest : public DriveStartTest {
protected:
    // Offered by the start city's first company, delivered to its second.
    Job& MakeJob(int cargo, Job::JobType type, float distance, int reward)
    {
        Job& job = SceneObject::Create("TestJob").AddComponent<Job>();
        // Taking a job needs its company, whose trailer_spawn says where the trailer appears. A
        // job without one is refused.
        job.company = Offering();
        job.job_cargo = cargo;
        // Deliveries stay within the start city, so the unload point is on the loaded map.
        job.dest_city_id = 0;
        job.dest_company_id = 1;
        job.reward = reward;
        job.distance = distance;
        job.job_type = type;
        return job;
    }

    // Both companies are reached through main_, so these two need a started drive.
    Company* Offering() const { return main_->cities[0]->companies[0].Get(); }
    Company& Destination() const { return *main_->cities[0]->companies[1]; }

    // What the truck's coupling does on reaching the waiting trailer.
    void Couple()
    {
        MainGameplay& game = *main_;
        // A failed assert here leaves this helper but not the calling test, which goes on and
        // reports its own failures.
        ASSERT_TRUE(game.current_job && game.spawned_trailer);
        Trailer* trailer = game.spawned_trailer->GetComponent<Trailer>();
        if (!trailer) trailer = &game.spawned_trailer->AddComponent<Trailer>();
        // Linked before the dashboard update, in the coupling's own order. The update then fills
        // the three labels, removes the pick-up marker and creates the unload zone.
        trailer->vehicle = game.vehicle;
        game.UpdateDashbaord();
        const Job::JobType type = game.current_job->job_type;
        // Type and cargo must both fit. Cargo 19 counts as timed and as explosive, so the job's
        // type decides whether the timer or the cargo health starts.
        if (type == Job::JobType::Timed && game.IsTimedCargo()) game.InitJobTimer();
        if (type == Job::JobType::Explosive && game.IsExplosiveCargo()) game.InitCargoDamage();
    }

    // Takes, couples and delivers a job; the truck crashes on the way when asked.
    void Deliver(Job& job, bool crash, bool autoPark)
    {
        MainGameplay& game = *main_;
        game.TakeJob(job);
        Couple();
        // Must come after TakeJob, which sets the flag to true again. A crash recorded earlier
        // would be wiped out.
        if (crash) game.vehicle->flag_no_damage = false;
        if (autoPark) {
            game.AutoPark();
        } else {
            game.JobComplete(false);
        }
    }

    // The truck's state as the job-done and monthly panels hold it: frozen and braked.
    void ExpectTruckHeld(const char* when)
    {
        // A kinematic body is not moved by the physics, so the truck stays put even if a control
        // value changed. The brakes and throttle are checked as well, because they apply again
        // once the body is released.
        const MainGameplay& game = *main_;
        EXPECT_TRUE(game.tempVehicle->GetComponent<RigidBody>()->isKinematic) << when;
        EXPECT_EQ(game.vController->brakeValue, 1) << when;
        EXPECT_EQ(game.vController->handbrakeValue, 1) << when;
        EXPECT_EQ(game.vController->gas, 0) << when;
    }

    void ExpectDashboard(const std::string& destination, const std::string& cargo, const std::string& reward)
    {
        EXPECT_EQ(Text(main_->val_destination), destination);
        EXPECT_EQ(Text(main_->val_job), cargo);
        EXPECT_EQ(Text(main_->val_reward), reward);
    }
};

TEST_F(JobLifeTest, TakeCoupleDeliverPaysTheRewardAndTheExperienceAndClosesTheJob)
{
    MainGameplay& game = Start();
    ASSERT_TRUE(game.vehicle && game.vController && game.tempVehicle);
    Level::SetMoney(10000);
    // TakeJob must set this back to true, and the 300 points for a clean drive below depend on it.
    game.vehicle->flag_no_damage = false; // a crash before the job does not count against it
    Job& job = MakeJob(3, Job::JobType::Regular, 1200, 4500);

    game.TakeJob(job);
    EXPECT_EQ(game.current_job.Get(), &job);
    ASSERT_TRUE(game.spawned_trailer);
    // Kept apart from the game's own reference, so the trailer can still be followed after the job
    // is closed.
    const Ref<SceneObject> trailer = game.spawned_trailer;
    EXPECT_EQ(trailer->name, "trailer3");
    const Transform& spawn = Offering()->trailer_spawn->transform();
    ExpectNear(trailer->transform().Position(), spawn.Position() + Vector3{0, 0.5f, 0}, "trailer above its spawn");
    EXPECT_NEAR(trailer->transform().EulerAngles().y, spawn.EulerAngles().y, Close);
    EXPECT_TRUE(trailer->GetComponent<RigidBody>()->isKinematic) << "waits frozen for the truck";
    ASSERT_TRUE(game.current_point_load);
    const Ref<SceneObject> pickup = game.current_point_load;
    ExpectNear(pickup->transform().Position(), trailer->transform().Position(), "pick-up marker at the trailer");
    // Taking the job already tells the truck about its trailer. The link the other way, from
    // trailer to truck, is made by the coupling.
    EXPECT_EQ(game.vehicle->trailer.Get(), trailer.Get());
    EXPECT_TRUE(game.vehicle->flag_no_damage);
    EXPECT_TRUE(game.btn_cancel_job->ActiveSelf());
    EXPECT_EQ(game.vController->brakeValue, 0);
    EXPECT_EQ(game.vController->handbrakeValue, 0);
    EXPECT_EQ(Level::GetJobCargoDamage(), Level::GetTrailerCargoHealth());

    Couple();
    ExpectDashboard(MapNames::GetShortMapName("0"), Company::GetCargoName(3), "4500 €");
    EXPECT_TRUE(Gone(pickup));
    ASSERT_TRUE(game.current_point_unload);
    const Ref<SceneObject> unload = game.current_point_unload;
    EXPECT_EQ(unload->tag, "point_unload");
    ASSERT_NE(unload->GetComponent<Collider>(), nullptr);
    // A trigger reports the truck entering the zone and does not block it like a wall.
    EXPECT_TRUE(unload->GetComponent<Collider>()->isTrigger);
    ExpectNear(unload->transform().Position(), Destination().unload_point->transform().Position(), "unload zone");

    // No frame runs between this line and the delivery, so the clock stands still and the two
    // times can be compared for equality.
    const float deliveredAt = Clock::Time();
    game.JobComplete(false);
    EXPECT_EQ(Level::GetMoney(), 14500);
    EXPECT_EQ(Level::GetTotalXP(), 1700); // 1250 + 300 + 150
    EXPECT_EQ(Level::GetTotalJobsDone(), 1);
    EXPECT_EQ(Level::GetMonthlyReport(), 1);
    EXPECT_EQ(Level::GetMonthlyReportCurrentReward(), 4500);
    // 1700 points do not pass the 3000 that level 1 asks for.
    EXPECT_EQ(Level::GetLevel(), 1);
    EXPECT_EQ(Level::showads, 1);
    EXPECT_EQ(game.interstitial_last_update, deliveredAt);
    EXPECT_FALSE(game.current_job);
    EXPECT_FALSE(game.failed_job);
    EXPECT_TRUE(Gone(unload));
    ExpectDashboard("---", "---", "---");
    EXPECT_TRUE(Shown(game.Panel_JobDone));
    EXPECT_FALSE(game.btn_cancel_job->ActiveSelf());
    // The panel groups its numbers, while the dashboard showed the same reward as plain 4500.
    EXPECT_EQ(Text(game.jobdone_distance), "1,200 KM");
    EXPECT_EQ(Text(game.jobdone_reward), "4,500 €");
    EXPECT_EQ(Text(game.jobdone_totalxp_all), "1,700 XP");
    EXPECT_EQ(Text(game.jobdone_current_level), "Level 1");
    EXPECT_EQ(Text(game.jobdone_next_level), "Level 2");
    // The bar shows the share of the level's 3000 points: 1700 / 3000 is about 0.57.
    EXPECT_NEAR(game.jobdone_level_slider->value, 1700.0f / 3000, 1e-5f);
    ExpectTruckHeld("after the delivery");

    // The parked trailer stands a moment longer, then goes.
    RunFrame();
    ASSERT_FALSE(Gone(trailer));
    // One frame plus 3.8 s is still short of 4 s, and a further 0.4 s passes it. The removal is
    // thus pinned between the two checks.
    engine().RunFor(3.8f);
    EXPECT_FALSE(Gone(trailer)) << "gone before its 4 s";
    engine().RunFor(0.4f);
    EXPECT_FALSE(trailer) << "still there after 4 s";
}

TEST_F(JobLifeTest, ExperienceComesFromTheDistanceTheCleanDriveAndTheParking)
{
    struct Case {
        float distance;
        bool crash, autoPark;
        int base, noDamage, parking;
        int reward;
        const char* rewardText; // "#,###": no digits for zero
    };
    // The base depends on the distance, with each limit belonging to the lower step: up to 1000 km
    // gives 1000, up to 1500 gives 1250, beyond that 1500. A drive without a crash adds 300 and
    // parking by hand adds 150. So 1200 km with a crash and automatic parking earns 1250, and
    // 1500.01 km driven clean but auto-parked earns 1800.
    const Case cases[] = {
        {1000, false, false, 1000, 300, 150, 2500, "2,500 €"},
        {1000.01f, false, false, 1250, 300, 150, 2500, "2,500 €"},
        {1200, false, false, 1250, 300, 150, 2500, "2,500 €"},
        {1200, true, true, 1250, 0, 0, 2500, "2,500 €"},
        {1500, true, false, 1250, 0, 150, 2500, "2,500 €"},
        {1500.01f, false, true, 1500, 300, 0, 0, " €"},
        {300, true, true, 1000, 0, 0, 1000000, "1,000,000 €"},
    };
    MainGameplay& game = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.crash ? " crashed" : " clean") << (c.autoPark ? " auto" : " parked"));
        // The cases share one drive and the totals keep growing, so the test compares the
        // differences.
        const int xpBefore = Level::GetTotalXP();
        const int moneyBefore = Level::GetMoney();
        Deliver(MakeJob(5, Job::JobType::Regular, c.distance, c.reward), c.crash, c.autoPark);
        const int total = c.base + c.noDamage + c.parking;
        EXPECT_EQ(Level::GetTotalXP() - xpBefore, total);
        EXPECT_EQ(Level::GetMoney() - moneyBefore, c.reward);
        EXPECT_EQ(Text(game.jobdone_basexp), std::to_string(c.base) + " XP");
        EXPECT_EQ(Text(game.jobdone_nodamage), std::to_string(c.noDamage) + " XP");
        EXPECT_EQ(Text(game.jobdone_parking), std::to_string(c.parking) + " XP");
        EXPECT_EQ(Text(game.jobdone_totalxp), ui::NumberFormat::Grouped(total) + " XP");
        EXPECT_EQ(Text(game.jobdone_reward), c.rewardText);
        if (c.autoPark) {
            // Parking by hand leaves the trailer standing for a while, but automatic parking must
            // remove it without waiting.
            EXPECT_TRUE(Gone(game.spawned_trailer)) << "an auto-parked trailer goes at once";
        }
        EXPECT_FALSE(Shown(game.Panel_AutoPark));
    }
}

TEST_F(JobLifeTest, ADeliveryRaisesTheLevelByOneOnceTheTotalPassesTheLevelsShare)
{
    struct Case {
        int totalAfter; // every delivery here earns 1000: crashed and auto-parked, at most 1000 km
        int levelAfter;
        int levelAfterNextTest;
    };
    // Level n is left when the total is more than 3000 times n. Exactly 3000 stays at level 1 and
    // 3001 reaches 2. With 7000 the delivery goes to 2 and the next test to 3, since 7000 is above
    // 6000; it stops there because 9000 is not reached.
    const Case cases[] = {{3000, 1, 1}, {3001, 2, 2}, {7000, 2, 3}};
    MainGameplay& game = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalAfter);
        Level::SetLevel(1);
        // Set 1000 short of the goal, because the delivery below earns exactly the base of 1000.
        Level::SetTotalXP(c.totalAfter - 1000);
        Deliver(MakeJob(2, Job::JobType::Regular, 800, 1000), true, true);
        EXPECT_EQ(Level::GetTotalXP(), c.totalAfter);
        EXPECT_EQ(Level::GetLevel(), c.levelAfter);
        EXPECT_EQ(Text(game.jobdone_current_level), "Level " + std::to_string(c.levelAfter));
        EXPECT_EQ(Text(game.jobdone_next_level), "Level " + std::to_string(c.levelAfter + 1));
        // The points of the finished levels are taken off first. At level 2 a total of 3001 gives
        // 1 / 3000, and 7000 gives 4000 / 3000, so a value above 1 is expected here.
        const float progress = static_cast<float>(c.totalAfter - (c.levelAfter - 1) * 3000) / 3000;
        EXPECT_NEAR(game.jobdone_level_slider->value, progress, 1e-5f);
        // The drive's periodic test takes the next step, and only one each time.
        MainGameplay::LevelUpOnce();
        EXPECT_EQ(Level::GetLevel(), c.levelAfterNextTest);
        // The second call must change nothing, which shows that the level had settled.
        MainGameplay::LevelUpOnce();
        EXPECT_EQ(Level::GetLevel(), c.levelAfterNextTest);
    }
}

TEST_F(JobLifeTest, ACancelTakesTheFineWhateverTheMoneyAndEndsTheJob)
{
    MainGameplay& game = Start();
    // Less than the fine on purpose. The cancel costs 3000, so the money goes from 1000 to -2000
    // with no floor at zero, and the month's expenses go from 250 to 3250.
    Level::SetMoney(1000);
    Level::SetMonthlyReportCurrentExpenses(250);
    game.TakeJob(MakeJob(15, Job::JobType::Timed, 200, 8000));
    Couple();
    ASSERT_TRUE(game.isTimerRunning);
    // Held before the cancel, since the game drops its own reference and the test still has to see
    // that the object goes.
    const Ref<SceneObject> unload = game.current_point_unload;

    game.CancelJob(true);
    EXPECT_EQ(Level::GetMoney(), -2000);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 3250);
    EXPECT_FALSE(game.current_job);
    EXPECT_TRUE(Gone(unload));
    EXPECT_FALSE(game.isTimerRunning);
    EXPECT_FALSE(game.timer->ActiveSelf());
    EXPECT_FALSE(game.btn_cancel_job->ActiveSelf());
    ExpectDashboard("---", "---", "---");
    EXPECT_TRUE(game.spawned_trailer) << "the uncoupled trailer stays until the next job";

    // With no job running there is nothing to pay for.
    game.CancelJob(true);
    EXPECT_EQ(Level::GetMoney(), -2000);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 3250);
}

TEST_F(JobLifeTest, ATimedJobThatRunsOutCanBeRetriedFromTheOfferingCompanyAndDelivered)
{
    MainGameplay& game = Start();
    Level::SetMoney(500);
    Job& job = MakeJob(16, Job::JobType::Timed, 200, 6000);
    game.TakeJob(job);
    const Ref<SceneObject> firstTrailer = game.spawned_trailer;
    Couple();
    EXPECT_TRUE(game.isTimerRunning);
    EXPECT_EQ(game.timeLeft, 300); // 1.5 s per game km
    // Tinted red so that the orange expected after the failure has to be set by JobFailed.
    game.timer_label->SetTint(Color::red);

    // Below zero before the failure is reported, which is the state in which the drive's late step
    // finds a timer that ran out.
    game.timeLeft = -0.01f;
    game.JobFailed();
    EXPECT_TRUE(Shown(game.Panel_TimedJobFail));
    EXPECT_FALSE(game.isTimerRunning);
    // The failure itself leaves the stopped timer up; the HUD's next late step hides any timer that
    // does not run.
    EXPECT_TRUE(game.timer->ActiveSelf()) << "the failure does not hide the timer itself";
    EXPECT_EQ(game.timer_label->color, game.orange);
    EXPECT_TRUE(game.retry_job);
    // The job moves from current_job to failed_job. RetryJob takes it from there, so clearing both
    // on failure would leave nothing to retry.
    EXPECT_EQ(game.failed_job.Get(), &job);
    EXPECT_FALSE(game.current_job);
    EXPECT_FALSE(game.current_point_unload);
    EXPECT_EQ(Level::GetMoney(), 500) << "a failure costs no fine";
    ExpectDashboard("---", "---", "---");

    // A crash in the failed attempt, so the true expected after the retry can only come from
    // taking the job again.
    game.vehicle->flag_no_damage = false;
    game.RetryJob();
    EXPECT_EQ(game.retries, 1);
    EXPECT_FALSE(game.retry_job) << "the retried job is taken afresh";
    EXPECT_EQ(game.current_job.Get(), &job);
    EXPECT_TRUE(game.vehicle->flag_no_damage) << "set anew for the retry";
    ASSERT_TRUE(game.spawned_trailer);
    // The retry spawns a second trailer at the company and removes the first, wherever the failed
    // attempt had left it.
    EXPECT_NE(game.spawned_trailer.Get(), firstTrailer.Get());
    EXPECT_TRUE(Gone(firstTrailer));
    ExpectNear(game.spawned_trailer->transform().Position(),
               Offering()->trailer_spawn->transform().Position() + Vector3{0, 0.5f, 0}, "back at the offering company");
    // Gives the failure panel time to slide out, as Shown still sees it during the slide.
    engine().RunFor(1);
    EXPECT_FALSE(Shown(game.Panel_TimedJobFail));

    Couple();
    EXPECT_TRUE(game.isTimerRunning);
    EXPECT_EQ(game.timeLeft, 300) << "the retry starts the full time again";
    game.JobComplete(false);
    // 500 plus the full 6000: neither the failure nor the retry takes money. The experience is
    // 1000 for the short distance plus 300 and 150.
    EXPECT_EQ(Level::GetMoney(), 6500);
    EXPECT_EQ(Level::GetTotalXP(), 1450);
    EXPECT_FALSE(game.retry_job);
    EXPECT_FALSE(game.failed_job);
    EXPECT_FALSE(game.isTimerRunning);
    EXPECT_FALSE(game.timer->ActiveSelf());
}

TEST_F(JobLifeTest, AnExplodedCargoOffersTheRetryAndTheNextJobStartsWithAWholeCargo)
{
    MainGameplay& game = Start();
    // An older save wrote the trailer's own maximum as the full health.
    Level::SetSavedOnce(1);
    Level::SetTrailerCargoHealth(1000);
    game.TakeJob(MakeJob(14, Job::JobType::Explosive, 300, 7000));
    EXPECT_EQ(Level::GetJobCargoDamage(), 100) << "cargo health is kept on the bar's scale";
    Couple();
    EXPECT_TRUE(game.explosive_cargo);
    EXPECT_EQ(game.cargo_damage, 100);
    // Health below zero stands for the explosion. JobFailed then has to show the panel for
    // explosive jobs and not the one for timed jobs.
    game.cargo_damage = -5;

    game.JobFailed();
    EXPECT_TRUE(Shown(game.Panel_ExplosiveJobFail));
    EXPECT_FALSE(game.explosive_cargo);
    EXPECT_TRUE(game.retry_job);
    game.RetryJob();
    // The retry must not carry the -5 over, or the new cargo would be lost as soon as it is
    // coupled.
    EXPECT_EQ(Level::GetJobCargoDamage(), 100);
    Couple();
    EXPECT_TRUE(game.explosive_cargo);
    EXPECT_EQ(game.cargo_damage, 100);
}

TEST_F(JobLifeTest, CancellingARetriedJobClearsItsTimerAndCargoHealth)
{
    MainGameplay& game = Start();
    for (const auto& [cargo, type] : {std::pair{17, Job::JobType::Timed}, std::pair{14, Job::JobType::Explosive}}) {
        game.TakeJob(MakeJob(cargo, type, 100, 3000));
        Couple();
        // Both values go below zero so that one loop body serves both types of job.
        game.timeLeft = -1;
        game.cargo_damage = -1;
        game.JobFailed();
        game.RetryJob();
        Couple();
        // One of the two must be running again after the retry. Otherwise the checks after the
        // cancel would pass without the cancel having done anything.
        ASSERT_TRUE(game.isTimerRunning || game.explosive_cargo);
        game.CancelJob(true);
        EXPECT_FALSE(game.isTimerRunning) << static_cast<int>(type);
        EXPECT_FALSE(game.timer->ActiveSelf()) << static_cast<int>(type);
        EXPECT_FALSE(game.explosive_cargo) << static_cast<int>(type);
        EXPECT_FALSE(game.damage_panel->ActiveSelf()) << static_cast<int>(type);
    }
}

TEST_F(JobLifeTest, TakingAnotherJobAfterAFailureDropsTheFailedJobsKeptTimer)
{
    MainGameplay& game = Start();
    game.TakeJob(MakeJob(17, Job::JobType::Timed, 100, 3000));
    Couple();
    game.timeLeft = -1;
    game.JobFailed();
    ASSERT_TRUE(game.retry_job);

    Job& next = MakeJob(4, Job::JobType::Regular, 100, 2000);
    game.TakeJob(next);
    // Taking another job withdraws the offer to retry the failed one.
    EXPECT_FALSE(game.retry_job);
    const Ref<SceneObject> nextTrailer = game.spawned_trailer;
    game.RetryJob(); // the failure's offer, pressed late
    EXPECT_EQ(game.current_job.Get(), &next) << "the running job stays";
    // A late retry would replace the trailer along with the job, so the trailer is compared too
    // and the count of retries must stay at 0.
    EXPECT_EQ(game.spawned_trailer.Get(), nextTrailer.Get());
    EXPECT_EQ(game.retries, 0);
    game.CancelJob(true);
    EXPECT_FALSE(game.timer->ActiveSelf()) << "a cancel of the new job clears the old timer";
    EXPECT_FALSE(game.failed_job);
}

TEST_F(JobLifeTest, RetryingARestoredJobWithoutItsCompanyEndsItLikeAFreeCancel)
{
    // The saved job is written before Start, which rebuilds current_job from these values and lets
    // the timer run on. The restored job has no offering company, and that is the case under test.
    Level::SetSavedOnce(1);
    Level::SetTrailer(1);
    Level::SetJobCargo(15);
    Level::SetJobType(static_cast<int>(Job::JobType::Timed));
    Level::SetJobDestCity(0);
    Level::SetJobDestCompany(1);
    Level::SetJobDistance(100);
    Level::SetJobReward(5000);
    Level::SetRemainingJobTimer(20);
    Level::SetMoney(800);
    MainGameplay& game = Start();
    ASSERT_TRUE(game.current_job);
    ASSERT_FALSE(game.current_job->company);
    ASSERT_TRUE(game.isTimerRunning);

    game.timeLeft = -0.5f;
    game.JobFailed();
    ASSERT_TRUE(Shown(game.Panel_TimedJobFail));
    game.RetryJob();
    // Without a company there is no place to spawn a new trailer, so the retry ends the job. The
    // money stays at 800, because the player did not choose to cancel.
    EXPECT_FALSE(game.current_job);
    EXPECT_FALSE(game.failed_job);
    EXPECT_FALSE(game.retry_job);
    EXPECT_EQ(game.retries, 0);
    EXPECT_FALSE(game.timer->ActiveSelf());
    EXPECT_EQ(Level::GetMoney(), 800);
    engine().RunFor(1);
    EXPECT_FALSE(Shown(game.Panel_TimedJobFail));
}

TEST_F(JobLifeTest, OperationsWithoutAJobChangeNothing)
{
    MainGameplay& game = Start();
    Level::SetMoney(100);
    {
        ScopedLogCapture log;
        game.JobFailed();
        EXPECT_TRUE(log.Contains("Missing current_job!"));
    }
    game.JobComplete(false);
    game.AutoPark();
    game.UpdateDashbaord();
    EXPECT_EQ(Level::GetMoney(), 100);
    EXPECT_EQ(Level::GetTotalXP(), 0);
    EXPECT_EQ(Level::GetTotalJobsDone(), 0);
    EXPECT_FALSE(Shown(game.Panel_JobDone));
    EXPECT_FALSE(game.retry_job);

    Job& orphan = MakeJob(3, Job::JobType::Regular, 100, 100);
    // The company is removed after MakeJob set it, which leaves the missing trailer place as the
    // one thing wrong with this job.
    orphan.company = nullptr;
    game.TakeJob(orphan);
    EXPECT_FALSE(game.current_job) << "a job with no trailer place is not taken";
}

TEST_F(JobLifeTest, TheMonthlyReportShowsOnceTheDeliveriesPassTheDraw)
{
    struct Case {
        int deliveries, draw;
        bool shows;
    };
    // The report shows when the deliveries exceed the draw, not when they equal it. As the draw is
    // 4, 5 or 6, four deliveries do not bring it up and seven do so whatever is drawn. The pairs
    // test both sides of each draw.
    const Case cases[] = {{4, 4, false}, {5, 4, true}, {5, 5, false}, {6, 5, true}, {6, 6, false}, {7, 6, true}};
    MainGameplay& game = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deliveries << " deliveries, draw " << c.draw);
        // Hidden first, so that a report shown by the case before is not taken for a new one.
        game.Panel_MonthlyReport->Hide(false);
        Level::SetMonthlyReport(c.deliveries);
        // Seeded directly before the call, because the wanted value is the first one drawn after
        // seeding. A draw in between would use it up.
        Random::Seed(SeedDrawing(c.draw));
        game.MonthlyReport();
        EXPECT_EQ(Shown(game.Panel_MonthlyReport), c.shows);
        if (c.shows) ExpectTruckHeld("behind the report");
    }
}

TEST_F(JobLifeTest, TheMonthlyReportShowsTheFiguresTheSummaryAndTheirColours)
{
    struct Case {
        const char* name;
        int income, expenses, previousIncome, previousExpenses;
        const char* profitText;
        const char* summaryText;
        Color summaryColor; // the label starts red here
        Color profitColor, previousProfitColor;
    };
    // The summary is this month's profit less the previous one. In the better month that is 6000 -
    // 4000 = 2000, and in the worse one -1000 - 4000 = -5000. A previous profit of 0 gives the
    // text that nothing can be shown yet, whether there were no figures or 3000 earned and 3000
    // spent.
    const Case cases[] = {
        {"better month", 9000, 3000, 5000, 1000, "6,000 €", "2,000 €", Color::green, Color::green, Color::green},
        {"worse month", 2000, 3000, 5000, 1000, "-1,000 €", "-5,000 €", Color::red, Color::red, Color::green},
        {"same profit", 6000, 2000, 5000, 1000, "4,000 €", "PROFIT IS THE SAME AS LAST MONTH", Color::green, Color::green,
         Color::green},
        {"first month", 4000, 1000, 0, 0, "3,000 €", "CAN'T SHOW PROFIT YET", Color::green, Color::green, Color::black},
        {"nothing yet", 0, 0, 0, 0, "0 €", "CAN'T SHOW PROFIT YET", Color::white, Color::black, Color::black},
        {"last month even", 3000, 0, 3000, 3000, "3,000 €", "CAN'T SHOW PROFIT YET", Color::white, Color::green,
         Color::black},
    };
    MainGameplay& game = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level::SetMonthlyReport(7); // past any draw
        Level::SetMonthlyReportCurrentReward(c.income);
        Level::SetMonthlyReportCurrentExpenses(c.expenses);
        Level::SetMonthlyReportPreviousReward(c.previousIncome);
        Level::SetMonthlyReportPreviousExpenses(c.previousExpenses);
        game.val_summary->SetTint(Color::red);
        game.MonthlyReport();
        ASSERT_TRUE(Shown(game.Panel_MonthlyReport));
        // Worked out here from the four inputs, because MonthlyReport has to compute the profits
        // and the summary and store them in Level.
        const int profit = c.income - c.expenses;
        const int previousProfit = c.previousIncome - c.previousExpenses;
        EXPECT_EQ(Level::GetMonthlyReportCurrentProfit(), profit);
        EXPECT_EQ(Level::GetMonthlyReportPreviousProfit(), previousProfit);
        EXPECT_EQ(Level::GetMonthlyReportSummary(), profit - previousProfit);
        EXPECT_EQ(Text(game.val_currentmonth_profit), c.profitText);
        EXPECT_EQ(Text(game.val_summary), c.summaryText);
        EXPECT_EQ(game.val_summary->color, c.summaryColor);
        EXPECT_EQ(game.val_currentmonth_profit->color, c.profitColor);
        EXPECT_EQ(game.val_prevmonth_profit->color, c.previousProfitColor);
        // A zero is written out in the report, unlike the reward on the delivery panel, which
        // shows no digit for it.
        if (c.income == 0) {
            EXPECT_EQ(Text(game.val_currentmonth_income), "0 €");
            EXPECT_EQ(Text(game.val_currentmonth_expenses), "0 €");
            EXPECT_EQ(Text(game.val_prevmonth_income), "0 €");
        }
    }

    // A new month: this month's figures move to the previous ones; the summary stays.
    Level::SetMonthlyReportCurrentProfit(4500);
    game.ResetMonthlyReport();
    EXPECT_EQ(Level::GetMonthlyReport(), 0);
    EXPECT_EQ(Level::GetMonthlyReportPreviousReward(), 3000);
    EXPECT_EQ(Level::GetMonthlyReportPreviousExpenses(), 0);
    EXPECT_EQ(Level::GetMonthlyReportPreviousProfit(), 4500);
    EXPECT_EQ(Level::GetMonthlyReportCurrentReward(), 0);
    EXPECT_EQ(Level::GetMonthlyReportCurrentExpenses(), 0);
    EXPECT_EQ(Level::GetMonthlyReportCurrentProfit(), 0);
    // The last case's summary, 3000 - 0, which the reset leaves alone.
    EXPECT_EQ(Level::GetMonthlyReportSummary(), 3000);
}

// The roles of the job panels' buttons, as the scene gives them: one role per button, and the
// controller to act on.
void CollectButtonRoles(const Json& object, const std::string& path, std::map<std::string, std::string>& roles)
{
    // The path grows with each step down the tree, so buttons of the same name in different panels
    // stay apart.
    const std::string here = path + "/" + object.value("name", std::string());
    for (const Json& component : object.value("components", Json::array())) {
        if (component.value("type", std::string()) != "InputController") continue;
        std::string role;
        int set = 0;
        for (const auto& [field, value] : component.items()) {
            // Keeps the name of the last field that is true and counts them. The count is checked
            // afterwards, so a controller with two roles is reported and does not pass under one
            // of them.
            if (value.is_boolean() && value.get<bool>()) role = field, ++set;
        }
        EXPECT_EQ(set, 1) << here;
        EXPECT_EQ(component.value("main", Json::object()).value("ref", std::string()), "Main") << here;
        roles[here] = role;
    }
    // Passes the path down to the children, so objects nested at any depth are reached.
    for (const Json& child : object.value("children", Json::array())) CollectButtonRoles(child, here, roles);
}

TEST_F(JobLifeTest, TheJobPanelsAreLinkedAndEachOfTheirButtonsHasOneRole)
{
    std::string error;
    const std::optional<Json> scene =
        ContentReader::ReadJsonFile(std::filesystem::path(GAME_CONTENT_DIR) / "scenes/Gameplay.json", error);
    ASSERT_TRUE(scene) << error;
    std::map<std::string, std::string> roles;
    for (const Json& root : (*scene)["objects"]) CollectButtonRoles(root, "", roles);
    // The two failure panels share the retry role but close with roles of their own, one for the
    // timer and one for the cargo.
    const std::map<std::string, std::string> expected{
        {"/HUD/JobLife/Panel_JobDone/btn_close", "close_info_panel"},
        {"/HUD/JobLife/Panel_MonthlyReport/btn_close", "close_monthly_report_panel"},
        {"/HUD/JobLife/Panel_TimedJobFail/btn_retry", "retry_job"},
        {"/HUD/JobLife/Panel_TimedJobFail/btn_close", "timer_ran_out"},
        {"/HUD/JobLife/Panel_ExplosiveJobFail/btn_retry", "retry_job"},
        {"/HUD/JobLife/Panel_ExplosiveJobFail/btn_close", "cargo_exploded"},
        {"/HUD/JobLife/Panel_AutoPark/btn_autopark", "autopark"},
    };
    // Looking up a path that is not in the map adds an empty role, so a button missing from the
    // scene fails here. Other buttons may exist, because the maps are not compared as a whole.
    for (const auto& [button, role] : expected) EXPECT_EQ(roles[button], role) << button;

    MainGameplay& game = Start();
    // Goes through pointers to the game's own references, so nothing is copied and the panel's
    // name can be printed on failure.
    for (const Ref<FlyPanel>* panel : {&game.Panel_JobDone, &game.Panel_MonthlyReport, &game.Panel_TimedJobFail,
                                       &game.Panel_ExplosiveJobFail, &game.Panel_AutoPark}) {
        ASSERT_TRUE(*panel);
        EXPECT_FALSE(Shown(*panel)) << (*panel)->Owner().name << ": hidden until needed";
    }
    for (const Ref<ui::Label>* label :
         {&game.val_destination, &game.val_job, &game.val_reward, &game.jobdone_distance, &game.jobdone_reward,
          &game.jobdone_basexp, &game.jobdone_nodamage, &game.jobdone_parking, &game.jobdone_totalxp,
          &game.jobdone_totalxp_all, &game.jobdone_current_level, &game.jobdone_next_level,
          &game.val_currentmonth_income, &game.val_currentmonth_expenses, &game.val_currentmonth_profit,
          &game.val_prevmonth_income, &game.val_prevmonth_expenses, &game.val_prevmonth_profit, &game.val_summary}) {
        EXPECT_TRUE(*label);
    }
    EXPECT_TRUE(game.jobdone_level_slider);
    EXPECT_TRUE(game.jobdone_sound);
    ExpectDashboard("---", "---", "---");
    ASSERT_TRUE(game.point_load && game.point_unload);
    // The unload zone created for a running job is expected to carry this same tag, so the object
    // it is made from must have it.
    EXPECT_EQ(game.point_unload->tag, "point_unload");
}

} // namespace
