/*
 * Puts tagged trigger zones in the scene and calls the truck's and trailer's enter and leave
 * handlers on them directly, so no body has to drive anywhere. Most rules are checked from a
 * table: each row prepares its zone, makes one visit and checks what the truck, the trailer or the
 * zone's own component then holds. Separate tests follow service points, the offer of automatic
 * parking and a barrier that both halves of the rig pass through.
 */
#include "tests/truck/TruckZonesTest.h"

#include "career/Point.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/render/AnimationPlayer.h"
#include "traffic/Barrier.h"
#include "traffic/CaleFerata.h"
#include "traffic/Police.h"
#include "traffic/Radar.h"

#include <functional>

namespace {

// Zones as the world carries them, each at its own place, out of reach of the truck's body.
class ZoneDispatchTest : public TruckZonesTest {
public:
    enum class Side { Truck, Trailer };
    enum class Move { Enter, Leave };

    // The counter gives each zone its own place, at x = 500, 550, 600 and so on. The boxes are 10
    // m wide, so 40 m stay free between neighbours even when a tag is used again.
    Collider& MakeZone(const std::string& tag, SceneObject* holder = nullptr)
    {
        SceneObject& zone = SceneObject::Create(tag);
        zone.tag = tag;
        zone.transform().SetPosition({500.0f + 50.0f * static_cast<float>(zones_++), 0, 0});
        if (holder) zone.transform().SetParent(&holder->transform(), true);
        BoxCollider& collider = zone.AddComponent<BoxCollider>();
        collider.isTrigger = true;
        collider.size = {10, 4, 10};
        return collider;
    }

    // The marker is a child object of the zone. Its active state is what Hidden reads, so Hidden
    // needs a point that was made here.
    Point& AddPoint(Collider& zone)
    {
        Point& point = zone.Owner().AddComponent<Point>();
        point.to_hide = &Child(zone.Owner(), "Marker", {});
        return point;
    }

    static bool Hidden(const Point& point) { return !point.to_hide->ActiveSelf(); }

    // A visit from the trailer's side needs the trailer passed in, since the default null is
    // dereferenced for it. Calling through Component reaches the same handlers for both kinds of
    // visitor.
    void Visit(Side side, Move move, Collider& zone, Trailer* trailer = nullptr)
    {
        Component& visitor = side == Side::Truck ? static_cast<Component&>(*truck) : static_cast<Component&>(*trailer);
        if (move == Move::Enter) visitor.OnTriggerEnter(zone);
        else visitor.OnTriggerExit(zone);
    }

    // The shown speed for a road speed in km/h, in the unit the player reads.
    void DriveAt(float kmh, bool milesPerHour)
    {
        // The unit flag and the shown value have to change together. 16 km/h is stored as 16 with
        // the flag at 0, but as about 9.9 with the flag at 1.
        controller->mph = milesPerHour ? 1 : 0;
        controller->vehicleSpeed = milesPerHour ? kmh * VehicleController::MphPerKmh : kmh;
    }

    int zones_ = 0;
    Trailer* trailer_ = nullptr; // the trailer of the row being visited
};

TEST_F(ZoneDispatchTest, ServicePointsHideWhileTheTruckIsInAndReshowAfter)
{
    for (const char* tag : {"point_gas", "point_service", "point_sleep", "point_warehouse", "point_police"}) {
        SCOPED_TRACE(tag);
        Collider& zone = MakeZone(tag);
        Point& point = AddPoint(zone);
        // Slow enough for the police check, which stops the truck up to 15 km/h and would
        // otherwise fine it and leave the point showing.
        DriveAt(10, false);
        Visit(Side::Truck, Move::Enter, zone);
        EXPECT_EQ(truck->current_point.Get(), &point);
        EXPECT_TRUE(Hidden(point));
        Visit(Side::Truck, Move::Leave, zone);
        // The police check stays hidden: the truck was stopped there.
        EXPECT_EQ(point.unhide, std::string(tag) != "point_police");
    }
}

// Rows that turn on the mode, the job or the speed: tag x enter/leave x truck/trailer x state.
TEST_F(ZoneDispatchTest, ZonesActOnlyInTheStatesTheirRulesName)
{
    struct Row {
        const char* name;
        const char* tag;
        Side side;
        Move move;
        // May be empty, as in the unload row where the trailer drives in. The check has no such
        // test around its call, so every row must give one.
        std::function<void(ZoneDispatchTest&, Collider&)> before;
        std::function<void(ZoneDispatchTest&, Collider&)> check;
    };
    // All three warehouse rows get the same point and company, so only the job and the game mode
    // can make their results differ.
    auto warehouse = [](ZoneDispatchTest& t, Collider& zone) {
        Point& point = t.AddPoint(zone);
        point.company = &zone.Owner().AddComponent<Company>();
    };
    auto hiddenWithoutBoard = [](ZoneDispatchTest& t, Collider& zone) {
        EXPECT_TRUE(Hidden(*zone.Owner().GetComponent<Point>()));
        EXPECT_FALSE(t.truck->OffersJobBoard());
    };
    // Speed and unit are captured by value, because the returned function runs long after these
    // parameters are gone.
    auto policeAt = [](float kmh, bool mph) {
        return [kmh, mph](ZoneDispatchTest& t, Collider& zone) {
            t.AddPoint(zone).police = &Child(zone.Owner(), "Officer", {}).AddComponent<Police>();
            t.DriveAt(kmh, mph);
        };
    };
    // Being stopped shows in two ways: the marker is hidden and the point has become the truck's
    // current one.
    auto stopped = [](ZoneDispatchTest& t, Collider& zone) {
        EXPECT_TRUE(Hidden(*zone.Owner().GetComponent<Point>()));
        EXPECT_EQ(t.truck->current_point.Get(), zone.Owner().GetComponent<Point>());
    };
    auto fined = [](ZoneDispatchTest& t, Collider& zone) {
        // Speeding is fined instead of stopped: the point stays up and is not the truck's.
        EXPECT_FALSE(Hidden(*zone.Owner().GetComponent<Point>()));
        // This holds only because the loop clears current_point before each row; a point left from
        // an earlier row would fail it.
        EXPECT_FALSE(t.truck->current_point);
    };
    // With a limit of 80 the camera rows sit on both sides of its tolerance: 83.0 passes and 83.1
    // is caught.
    auto cameraAt = [](float kmh, bool mph) {
        return [kmh, mph](ZoneDispatchTest& t, Collider& zone) {
            zone.Owner().AddComponent<Radar>().speed_limit = 80;
            t.DriveAt(kmh, mph);
        };
    };
    // Asks the radar itself, with the speed the truck converts back to km/h. The miles rows thus
    // test that conversion: 83.1 km/h is shown as about 51.6, which compared unconverted with 80
    // would not be caught.
    auto caught = [](bool expected) {
        return [expected](ZoneDispatchTest& t, Collider& zone) {
            EXPECT_EQ(zone.Owner().GetComponent<Radar>()->Catches(t.truck->SpeedKmh()), expected);
        };
    };
    // The crossing's script sits on a parent of the zone, so it has to be found upwards from the
    // collider. Mode 0 is single player, the only one of the three in which the truck's entry
    // starts the crossing.
    auto crossingIn = [](int mode) {
        return [mode](ZoneDispatchTest& t, Collider& zone) {
            (void)t;
            Level::multiplayer = mode;
            SceneObject& crossing = SceneObject::Create("CaleFerata");
            crossing.AddComponent<CaleFerata>();
            zone.transform().SetParent(&crossing.transform(), true);
        };
    };
    auto crossingStarted = [](bool expected) {
        return [expected](ZoneDispatchTest&, Collider& zone) {
            EXPECT_EQ(zone.Owner().GetComponentInParent<CaleFerata>()->already_done, expected);
        };
    };
    auto officerZone = [](ZoneDispatchTest&, Collider& zone) { zone.Owner().AddComponent<Police>(); };
    // Truck and trailer each keep their own reference to the officer, so the row's side decides
    // which one is read.
    auto remembers = [](Side side, bool expected) {
        return [side, expected](ZoneDispatchTest& t, Collider& zone) {
            Police* officer = zone.Owner().GetComponent<Police>();
            Police* remembered = side == Side::Truck ? t.truck->police_script.Get() : t.trailer_->police_script.Get();
            EXPECT_EQ(remembered, expected ? officer : nullptr);
        };
    };
    // Leaving clears the check flag but keeps the collider, so unload_collider is expected to be
    // this zone in both rows.
    auto unloadChecked = [](bool expected) {
        return [expected](ZoneDispatchTest& t, Collider& zone) {
            EXPECT_EQ(t.trailer_->check_inside_unload, expected);
            EXPECT_EQ(t.trailer_->unload_collider.Get(), &zone);
        };
    };
    // The leave rows first send the same visitor in as part of their preparation. Otherwise the
    // expected cleared state would hold without the exit doing anything. Rows whose preparation
    // calls another helper capture it by reference, which is valid because the table is used up
    // inside this test.
    const Row rows[] = {
        {"warehouse, no job, single player", "point_warehouse", Side::Truck, Move::Enter, warehouse,
         [](ZoneDispatchTest& t, Collider&) { EXPECT_TRUE(t.truck->OffersJobBoard()); }},
        {"warehouse with a running job", "point_warehouse", Side::Truck, Move::Enter,
         [&](ZoneDispatchTest& t, Collider& zone) { warehouse(t, zone); t.RunJob(Job::JobType::Regular, 3); },
         hiddenWithoutBoard},
        {"warehouse online", "point_warehouse", Side::Truck, Move::Enter,
         [&](ZoneDispatchTest& t, Collider& zone) { warehouse(t, zone); Level::multiplayer = 1; }, hiddenWithoutBoard},
        {"police check at 15 km/h", "point_police", Side::Truck, Move::Enter, policeAt(15, false), stopped},
        {"police check at 16 km/h", "point_police", Side::Truck, Move::Enter, policeAt(16, false), fined},
        {"police check at 14.5 km/h read in mph", "point_police", Side::Truck, Move::Enter, policeAt(14.5f, true), stopped},
        // 9.9 on a miles-per-hour speedometer is 16 km/h: too fast for the check all the same.
        {"police check at 16 km/h read in mph", "point_police", Side::Truck, Move::Enter, policeAt(16, true), fined},
        {"speed camera 80 at 83.0", "radar", Side::Truck, Move::Enter, cameraAt(83.0f, false), caught(false)},
        {"speed camera 80 at 83.1", "radar", Side::Truck, Move::Enter, cameraAt(83.1f, false), caught(true)},
        {"speed camera 80 at 83.1 km/h read in mph", "radar", Side::Truck, Move::Enter, cameraAt(83.1f, true), caught(true)},
        {"speed camera 80 at 83.0 km/h read in mph", "radar", Side::Truck, Move::Enter, cameraAt(82.9f, true), caught(false)},
        {"crossing in single player", "caleferata", Side::Truck, Move::Enter, crossingIn(0), crossingStarted(true)},
        {"crossing online", "caleferata", Side::Truck, Move::Enter, crossingIn(1), crossingStarted(false)},
        {"crossing in convoy play", "caleferata", Side::Truck, Move::Enter, crossingIn(2), crossingStarted(false)},
        {"officer's zone, truck in", "police_trigger", Side::Truck, Move::Enter, officerZone, remembers(Side::Truck, true)},
        {"officer's zone, truck out", "police_trigger", Side::Truck, Move::Leave,
         [&](ZoneDispatchTest& t, Collider& zone) { officerZone(t, zone); t.truck->OnTriggerEnter(zone); },
         remembers(Side::Truck, false)},
        {"officer's zone, trailer in", "police_trigger", Side::Trailer, Move::Enter, officerZone, remembers(Side::Trailer, true)},
        {"officer's zone, trailer out", "police_trigger", Side::Trailer, Move::Leave,
         [&](ZoneDispatchTest& t, Collider& zone) { officerZone(t, zone); t.trailer_->OnTriggerEnter(zone); },
         remembers(Side::Trailer, false)},
        {"unload zone, trailer in", "point_unload", Side::Trailer, Move::Enter, nullptr, unloadChecked(true)},
        {"unload zone, trailer out", "point_unload", Side::Trailer, Move::Leave,
         [](ZoneDispatchTest& t, Collider& zone) { t.trailer_->OnTriggerEnter(zone); }, unloadChecked(false)},
        {"unload zone, truck in", "point_unload", Side::Truck, Move::Enter, nullptr,
         [](ZoneDispatchTest& t, Collider&) { EXPECT_FALSE(t.trailer_->check_inside_unload); }},
        {"unknown tag", "Untagged", Side::Truck, Move::Enter, nullptr,
         [](ZoneDispatchTest& t, Collider&) { EXPECT_FALSE(t.truck->current_point); EXPECT_FALSE(t.truck->trailer); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Truck, controller and Level last through the whole table, so mode, job and current point
        // are put back before each row.
        Level::multiplayer = 0;
        main->current_job = nullptr;
        truck->current_point = nullptr;
        // The trailer is only spawned, not coupled, so truck->trailer stays empty, as the unknown
        // tag row expects.
        trailer_ = &SpawnTrailer({-500, HitchHeight, 0});
        Collider& zone = MakeZone(row.tag);
        // Runs after the zone exists, because most preparations add components to it, and before
        // the visit that reads them.
        if (row.before) row.before(*this, zone);
        Visit(row.side, row.move, zone, trailer_);
        row.check(*this, zone);
    }
    // The loop resets the mode before a row and not after it, so the last row needs this.
    Level::multiplayer = 0;
}

TEST_F(ZoneDispatchTest, AutoParkIsOfferedOnlyAtTheJobsDestinationWithTheTrailerCoupled)
{
    // City and company describe where the zone stands. The job's destination is city 3, company 1
    // in every row, so each refused row breaks exactly one of the three conditions.
    struct Row {
        const char* name;
        int city, company;
        bool coupled;
        bool offered;
    };
    const Row rows[] = {
        {"the destination", 3, 1, true, true},
        {"another company of the city", 3, 0, true, false},
        {"the same company id in another city", 4, 1, true, false},
        {"the destination, trailer still waiting at the pick-up", 3, 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The panel and the coupling outlast a row. Without these two calls the first row's offer
        // could still be showing when the second expects none.
        main->Panel_AutoPark->Hide(false);
        truck->DetachTrailer();
        RunJob(Job::JobType::Regular, 2, 3, 1);
        if (row.coupled) {
            CoupledTrailer();
        } else {
            // The truck knows this trailer but never enters its hitch, which is the state of a job
            // whose trailer has not been picked up.
            truck->trailer = &SpawnTrailer({0, HitchHeight, -60}).Owner();
        }
        SceneObject& city = SceneObject::Create("City");
        city.AddComponent<City>().id = row.city;
        SceneObject& companyObject = SceneObject::Create("Company");
        Company& company = companyObject.AddComponent<Company>();
        company.id = row.company;
        company.current_city = city.GetComponent<City>();
        // The zone hangs under the company object, which in turn names its city, so the
        // destination can be worked out from the collider alone.
        Collider& zone = MakeZone("auto_park", &companyObject);
        truck->OnTriggerEnter(zone);
        EXPECT_EQ(main->Panel_AutoPark->active, row.offered);
    }
}

TEST_F(ZoneDispatchTest, BarrierStaysOpenUntilTheTrailerHasLeftItsZone)
{
    Collider& zone = MakeZone("barrier");
    AnimationPlayer& gate = zone.Owner().AddComponent<AnimationPlayer>();
    // Only the barrier may start a clip; one that played by itself would blur what the checks
    // below see.
    gate.playAutomatically = false;
    for (const char* clip : {Barrier::OpenClip, Barrier::CloseClip}) {
        AnimationClip swing;
        swing.name = clip;
        // No frame runs in this test, so a started clip cannot reach its end between the visits
        // and the checks.
        swing.length = 2;
        gate.clips.push_back(swing);
    }
    Barrier& barrier = zone.Owner().AddComponent<Barrier>();
    barrier.anim = &gate;
    Trailer& trailer = CoupledTrailer();

    truck->OnTriggerEnter(zone);
    EXPECT_TRUE(gate.IsPlaying(Barrier::OpenClip));
    // The order is that of a rig driving through: the trailer enters before the truck has left,
    // and from then on the trailer's exit decides the closing.
    trailer.OnTriggerEnter(zone);
    truck->OnTriggerExit(zone);
    EXPECT_TRUE(gate.IsPlaying(Barrier::OpenClip)) << "the trailer is still under it";
    trailer.OnTriggerExit(zone);
    EXPECT_TRUE(gate.IsPlaying(Barrier::CloseClip));
    EXPECT_FALSE(barrier.trailer_inside);

    // Without a trailer the truck's leaving closes it.
    truck->OnTriggerEnter(zone);
    // The trailer is not sent in this time, so the truck's exit alone has to start the closing
    // clip.
    truck->OnTriggerExit(zone);
    EXPECT_TRUE(gate.IsPlaying(Barrier::CloseClip));
}

} // namespace
