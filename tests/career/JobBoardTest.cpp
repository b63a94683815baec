/*
 * Checks the warehouse job board: which rows it shows, what they hold, and how opening and closing
 * it affects the truck. The drive tests first call PointWarehouse(0, company), which raises a
 * prompt and remembers the company, then PointWarehouse(1, -1), which opens the board for that
 * company. The results are read back from ui_jobs, the panels and the vehicle controller. Level,
 * truck and map are shared static state in Level, so a test sets them before the call that reads
 * them. A lighter fixture at the end holds a MainGameplay that is switched off and tests its
 * helpers without a drive.
 */
#include "tests/career/DriveStartFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/Job.h"
#include "career/JobsData.h"
#include "career/MapNames.h"
#include "career/Point.h"
#include "career/UIJob.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"
#include "platform/vehicle/Drivetrain.h"
#include "truck/InputController.h"
#include "truck/VehicleController.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Scale from world metres to game kilometres: 500 m reads as 30.7 km. The value is written out
// here, so a changed scale in the game makes the distance tests fail.
constexpr float KilometresPerMetre = 0.0614f;
// Red marks a special job the driven truck may take, grey one it may not. The tests compare
// colours for equality, so a nearly matching shade fails.
const Color Red = Color::FromBytes(197, 0, 0, 255);
const Color Grey = Color::FromBytes(127, 127, 127, 255);

// A drive on the first city's map, at the warehouse of its first company.
class JobBoardTest : public DriveStartTest {
protected:
    // Starts a drive with the truck id already stored and leaves it at the prompt of company 0.
    // The board is still closed when this returns; a test opens it with PointWarehouse(1, -1).
    MainGameplay& StartAtWarehouse(int truckId = 1)
    {
        Level::SetVehicle(truckId);
        MainGameplay& main = Start();
        main.PointWarehouse(0, 0);
        return main;
    }

    // Needs main_ to be set, so call it after the drive has started. It is the company
    // StartAtWarehouse raises the prompt for.
    Company& TheCompany() { return *main_->cities[0]->companies[0]; }

    // Reads the row's own active flag and not that of its parents, so the answer is the board's
    // choice of rows whether or not the panel around them is visible.
    std::set<int> ShownRows() const
    {
        std::set<int> rows;
        for (size_t row = 0; row < main_->ui_jobs.size(); ++row) {
            if (main_->ui_jobs[row]->Owner().ActiveSelf()) rows.insert(static_cast<int>(row));
        }
        return rows;
    }

    UIJob& Row(int row) { return *main_->ui_jobs[static_cast<size_t>(row)]; }
};

// Finds the button by its child name, "Take". A row without such a child gives null, which the
// caller has to check.
SceneObject* TakeButtonOf(const UIJob& row)
{
    Transform* take = row.Owner().transform().Find("Take");
    return take ? &take->Owner() : nullptr;
}

// Both ends are included: Range(7, 10) gives 7, 8, 9 and 10.
std::set<int> Range(int first, int last)
{
    std::set<int> rows;
    for (int row = first; row <= last; ++row) rows.insert(row);
    return rows;
}

std::set<int> Union(std::initializer_list<std::set<int>> parts)
{
    std::set<int> all;
    for (const std::set<int>& part : parts) all.insert(part.begin(), part.end());
    return all;
}

// Each level is tried on one running drive. The shown rows are compared as a whole set, so a row
// too many fails as well as a missing one; then the job and type behind each expected row are
// checked.
TEST_F(JobBoardTest, TheLevelDecidesExactlyWhichRowsAreShownAndWhatEachOffers)
{
    MainGameplay& main = StartAtWarehouse();
    ASSERT_EQ(main.ui_jobs.size(), static_cast<size_t>(MainGameplay::JobBoardRows));
    const Company& company = TheCompany();
    // The case table expects rows 14 to 17 to be shown, which needs four filled hard slots. An
    // empty slot would hide its row and make the table wrong for this city.
    ASSERT_EQ(company.hard_jobs.size(), 4u);
    for (const Ref<Job>& job : company.hard_jobs) ASSERT_TRUE(job) << "the first city has four far places";

    struct Case {
        int level;
        std::set<int> rows;
        // Index into the timed, explosive and special lists, both the board's row numbers and the
        // company's jobs.
        size_t slot;
    };
    // Easy jobs sit in rows 0 to 3, medium in 7 to 10 and hard in 14 to 17. A higher level keeps
    // the lower groups and swaps the three extra rows: level 2 shows 11, 12, 13 in place of 4, 5,
    // 6. Level 7 expects the same as level 3, so slot 2 is the last one.
    const Case cases[] = {
        {1, Union({Range(0, 3), {4, 5, 6}}), 0},
        {2, Union({Range(0, 3), Range(7, 10), {11, 12, 13}}), 1},
        {3, Union({Range(0, 3), Range(7, 10), Range(14, 17), {18, 19, 20}}), 2},
        {7, Union({Range(0, 3), Range(7, 10), Range(14, 17), {18, 19, 20}}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Level::SetLevel(c.level);
        // Opening the board again refills it, so a new level takes effect without a new drive.
        main.PointWarehouse(1, -1);
        EXPECT_EQ(ShownRows(), c.rows);

        // Holds a reference to the company's own entry, which is fine because the job lists are
        // not changed while the expectations exist.
        struct Expected {
            int row;
            const Ref<Job>& job;
            Job::JobType type;
        };
        // The list grows with the level: 7 entries at level 1, 11 at level 2 and 15 from level 3,
        // as many as there are shown rows.
        std::vector<Expected> expected;
        for (int k = 0; k < 4; ++k) {
            expected.push_back({k, company.easy_jobs[static_cast<size_t>(k)], Job::JobType::Regular});
            // The group's first row plus k gives the row, so the third medium job (k = 2) belongs
            // in row 9 and the third hard job in row 16.
            if (c.level >= 2) expected.push_back({7 + k, company.medium_jobs[static_cast<size_t>(k)], Job::JobType::Regular});
            if (c.level >= 3) expected.push_back({14 + k, company.hard_jobs[static_cast<size_t>(k)], Job::JobType::Regular});
        }
        expected.push_back({main.timedJobs[c.slot], company.timed_jobs[c.slot], Job::JobType::Timed});
        expected.push_back({main.explosiveJobs[c.slot], company.exploding_jobs[c.slot], Job::JobType::Explosive});
        expected.push_back({main.specialJobs[c.slot], company.special_jobs[c.slot], Job::JobType::Special});
        for (const Expected& e : expected) {
            // Compares addresses: the row must hold the company's own job, and another job with
            // equal values would fail.
            EXPECT_EQ(Row(e.row).job.Get(), e.job.Get()) << "row " << e.row;
            EXPECT_EQ(Row(e.row).job_type, e.type) << "row " << e.row;
        }
    }
}

TEST_F(JobBoardTest, AnEmptyHardSlotHidesItsRow)
{
    MainGameplay& main = StartAtWarehouse();
    Level::SetLevel(3);
    // Shrinking drops the last two jobs and growing again adds two null entries. The list keeps
    // its length of 4 with nothing in slots 2 and 3, which belong to rows 16 and 17.
    TheCompany().hard_jobs.resize(2); // as a city with only two far places leaves it
    TheCompany().hard_jobs.resize(4);
    main.PointWarehouse(1, -1);
    const std::set<int> shown = ShownRows();
    EXPECT_TRUE(shown.contains(14) && shown.contains(15));
    EXPECT_FALSE(shown.contains(16));
    EXPECT_FALSE(shown.contains(17));
}

// The special row and its take button by the driven truck: the multi-axle ids and their
// neighbours, with the stored truck changed between openings as the garage does.
TEST_F(JobBoardTest, OnlyATruckWithSeveralAxlesGetsARedTakeableSpecialRowAndAGreyedOneSaysWhy)
{
    MainGameplay& main = StartAtWarehouse();
    struct Case {
        int truck;
        bool axles;
    };
    // The table starts and ends with truck 1, and trucks with and without the axles alternate. A
    // row therefore has to change in both directions, and a colour left over from the case before
    // is caught.
    const Case cases[] = {{1, true}, {0, false}, {40, true}, {2, false}, {27, true}, {26, false}, {1, true}};
    for (int level : {1, 2, 3}) {
        Level::SetLevel(level);
        const size_t slot = static_cast<size_t>(level - 1);
        const Ref<ui::Sprite> backgrounds[] = {main.specialJob1Background, main.specialJob2Background,
                                               main.specialJob3Background};
        const Ref<SceneObject> takes[] = {main.specialJob1Take, main.specialJob2Take, main.specialJob3Take};
        ASSERT_TRUE(backgrounds[slot] && takes[slot]);
        // The background has to be a sprite on the row object itself. Otherwise the colour checks
        // below would look at something other than the row they name.
        EXPECT_EQ(&backgrounds[slot]->Owner(), &Row(main.specialJobs[slot]).Owner());
        for (const Case& c : cases) {
            SCOPED_TRACE("level " + std::to_string(level) + ", truck " + std::to_string(c.truck));
            Level::SetVehicle(c.truck);
            // Asked before the board is reopened, so the answer must follow the stored truck id
            // and not depend on the board being filled.
            EXPECT_EQ(main.isMultipleAxes(), c.axles);
            main.PointWarehouse(1, -1);
            const Color expected = c.axles ? Red : Grey;
            EXPECT_EQ(backgrounds[slot]->color, expected);
            // The button's default colour and its sprite's present colour are two separate values,
            // and both must follow the truck.
            EXPECT_EQ(takes[slot]->GetComponent<ui::Button>()->defaultColor, expected);
            EXPECT_EQ(takes[slot]->GetComponent<ui::Sprite>()->color, expected);
            const auto* input = takes[slot]->GetComponent<InputController>();
            // The two roles exclude each other: a press either takes the job or brings up the
            // notice about axles. If both were set or both clear, the button would break the rule
            // of one role per controller.
            EXPECT_EQ(input->take_job, c.axles);
            EXPECT_EQ(input->need_double_axis, !c.axles);
            EXPECT_EQ(input->ui_job.Get(), &Row(main.specialJobs[slot]));
            // A greyed row says why, where its destination and distance were.
            const UIJob& row = Row(main.specialJobs[slot]);
            ASSERT_TRUE(row.axles_notice);
            // The notice takes the place of the two labels, so its visibility is the opposite of
            // theirs.
            EXPECT_EQ(row.axles_notice->ActiveSelf(), !c.axles);
            EXPECT_EQ(row.dest_city->Owner().ActiveSelf(), c.axles);
            EXPECT_EQ(row.distance->Owner().ActiveSelf(), c.axles);
        }
        auto* notice = Row(main.specialJobs[slot]).axles_notice->GetComponent<ui::Label>();
        ASSERT_NE(notice, nullptr);
        // The last case was a truck with enough axles, so the notice is hidden here and its text
        // is refreshed by hand. The second check below demands a text other than the key, as
        // comparing with the lookup alone would accept a bare key.
        notice->RefreshText();
        EXPECT_EQ(notice->text, ui::Localisation::Current().Get(notice->key));
        EXPECT_NE(notice->text, notice->key);
    }
}

// The list of multi-axle trucks agrees with the truck table's axles.
TEST_F(JobBoardTest, TheMultiAxleTrucksAreTheTablesThreeAxleTrucks)
{
    std::ifstream file(std::string(GAME_CONTENT_DIR) + "/data/trucks.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    MainGameplay& main = Load();
    // Ties the table's length to total_trucks, so a truck added in one place and not in the other
    // fails before the ids are compared.
    ASSERT_EQ(table["trucks"].size(), static_cast<size_t>(Level::total_trucks));
    for (const nlohmann::json& truck : table["trucks"]) {
        Level::SetVehicle(truck["id"].get<int>());
        // More than two axles counts as several: 3 gives true and 2 gives false. The stored id is
        // enough for the answer, so the scene is loaded but no drive is started.
        EXPECT_EQ(main.isMultipleAxes(), truck["axles"].get<int>() > 2) << "truck " << truck["id"];
    }
}

TEST_F(JobBoardTest, ARowShowsItsJobWithTheLanguagesGroupingAndTheUnits)
{
    MainGameplay& main = StartAtWarehouse();
    Job& job = *TheCompany().easy_jobs[0];
    job.reward = 12500;
    job.job_cargo = 10;
    // A destination 1234.4 game kilometres east of the truck.
    SceneObject& destination = SceneObject::Create("far_unload_point");
    // Dividing by the scale turns the wanted 1234.4 km into about 20104 m. The offset lies along x
    // alone, so the straight-line distance is that same number. The value is over a thousand to
    // bring out the group separator, and its fraction shows the rounding to 1,234.
    destination.transform().SetPosition(main.tempVehicle->transform().Position() +
                                        Vector3{1234.4f / KilometresPerMetre, 0, 0});
    job.destination_transform = &destination;

    struct Case {
        const char* language;
        const char* distance;
    };
    for (const Case c : {Case{"English", "1,234 KM"}, Case{"German", "1.234 KM"}, Case{"French", "1\u00A0234 KM"}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(ui::Localisation::Current().SetLanguage(c.language));
        // The language is set before the board opens, because the row's texts are made during the
        // opening.
        main.PointWarehouse(1, -1);
        const UIJob& row = Row(0);
        EXPECT_NEAR(job.distance, 1234.4f, 0.05f);
        EXPECT_EQ(row.distance->text, c.distance);
        // The reward stays ungrouped in all three languages, unlike the distance beside it.
        EXPECT_EQ(row.reward->text, "12500 €");
        EXPECT_EQ(row.job_cargo->text, Company::GetCargoName(10));
        EXPECT_EQ(row.dest_city->text, MapNames::GetShortMapName(std::to_string(job.dest_city_id)));
        // Two empty strings would pass the comparison above, so the name must also contain
        // something.
        EXPECT_FALSE(row.dest_city->text.empty());
    }
}

TEST_F(JobBoardTest, EachRowShowsItsTrailersPictureAndAMissingPictureLeavesItEmpty)
{
    MainGameplay& main = StartAtWarehouse();
    Job& job = *TheCompany().easy_jobs[1];
    job.job_cargo = 13;
    main.PointWarehouse(1, -1);
    // The reference is used again after the second opening, because the board refills the same row
    // objects and does not replace them.
    const UIJob& row = Row(1);
    ASSERT_TRUE(row.trailer_pic);
    ASSERT_TRUE(row.trailer_pic->texture) << "trailer 13 has a picture";
    EXPECT_GT(row.trailer_pic->texture->Width(), 0);
    for (int shown : {0, 2, 3}) EXPECT_TRUE(Row(shown).trailer_pic->texture) << "row " << shown;

    job.job_cargo = 21; // no trailer of that id
    ScopedLogCapture log;
    main.PointWarehouse(1, -1);
    // The row had a texture a moment ago, so the board has to clear it. Skipping the update on a
    // failed lookup would leave trailer 13 beside the new job.
    EXPECT_FALSE(row.trailer_pic->texture) << "the picture of the job before must not stay";
    EXPECT_EQ(row.job_cargo->text, "MISSING");
}

TEST_F(JobBoardTest, DistancesAreMeasuredAgainWhenTheBoardReopensAfterTheTruckMoved)
{
    MainGameplay& main = StartAtWarehouse();
    const Job& job = *TheCompany().easy_jobs[0];
    // Copied by value before the truck moves. The expected distance is then worked out apart from
    // the job's own figure.
    const Vector3 destination = job.destination_transform->transform().Position();
    // Reads the truck's position anew at each call, so the same lambda serves before and after the
    // move.
    const auto expectedKilometres = [&] {
        return Vector3::Distance(main.tempVehicle->transform().Position(), destination) * KilometresPerMetre;
    };
    main.PointWarehouse(1, -1);
    const float before = job.distance;
    EXPECT_NEAR(before, expectedKilometres(), 0.01f);

    // 3000 m is 184.2 km on the game's scale, but the distance changes by less when the
    // destination is not in line with the move. That is why the test asks only for a change of
    // more than 1 km, next to the exact comparison.
    main.tempVehicle->transform().SetPosition(main.tempVehicle->transform().Position() + Vector3{3000, 0, 0});
    main.PointWarehouse(0, 0);
    main.PointWarehouse(1, -1);
    EXPECT_NEAR(job.distance, expectedKilometres(), 0.01f);
    EXPECT_GT(std::abs(job.distance - before), 1.0f);
    // The label is checked too, since the job could be measured again while the row still shows
    // the old text.
    EXPECT_EQ(Row(0).distance->text, ui::NumberFormat::N0(static_cast<double>(job.distance)) + " KM");
}

TEST_F(JobBoardTest, ThePromptWaitsForTheBoardWhichHoldsTheTruckWhileItIsOpen)
{
    Level::SetVehicle(1);
    MainGameplay& main = Start();
    VehicleController& controller = *main.vController;
    Drivetrain* drivetrain = controller.FindDrivetrain();
    ASSERT_NE(drivetrain, nullptr);
    // The drive is fully up: its engine has started by itself.
    while (!main.doneOnce && frames_ < 2 * FrameBudget) RunFrame();
    // The wait above gives up after twice the frame budget, so a drive that did not come up is
    // reported here and does not hang the test.
    ASSERT_TRUE(main.engine_on);

    // Company 1 and not 0, so that the later check of the prompt's company cannot pass through a
    // company index that was simply left at zero.
    main.PointWarehouse(0, 1);
    EXPECT_EQ(main.current_point_id, 4);
    EXPECT_EQ(main.current_company_id, 1);
    EXPECT_TRUE(main.Panel_Warehouse_0->active);
    EXPECT_FALSE(main.Panel_Warehouse_1->active);
    EXPECT_FALSE(MainGameplay::jobspanel_on);

    // The engine runs and the player is on the throttle when he opens the board: left alone, the
    // truck would roll.
    controller.gas = 1, controller.brakeValue = 0, controller.handbrakeValue = 0;
    drivetrain->startEngine = true;
    main.PointWarehouse(1, -1);
    EXPECT_TRUE(MainGameplay::jobspanel_on);
    EXPECT_TRUE(main.Panel_Warehouse_1->active);
    EXPECT_EQ(Row(0).job.Get(), main.cities[0]->companies[1]->easy_jobs[0].Get()) << "the prompt's company";
    const Vector3 stoppedAt = main.tempVehicle->transform().Position();
    for (int frame = 0; frame < 120; ++frame) RunFrame();
    // Checked after 120 frames and not straight after opening, so a hold that a later frame undoes
    // would fail.
    EXPECT_EQ(controller.gas, 0);
    EXPECT_EQ(controller.brakeValue, 1);
    EXPECT_EQ(controller.handbrakeValue, 1);
    EXPECT_FALSE(drivetrain->startEngine);
    // It may still settle on its springs, but it does not roll.
    const Vector3 moved = main.tempVehicle->transform().Position() - stoppedAt;
    // Height is left out, since the springs may still move the truck up and down. Sideways and
    // forward it may shift less than 5 cm.
    EXPECT_LT(std::hypot(moved.x, moved.z), 0.05f);
    // The panel's object stays up while it slides out, so this can be expected only after the
    // frames above.
    EXPECT_FALSE(main.Panel_Warehouse_0->main_obj->ActiveSelf()) << "the prompt slid away";
    EXPECT_TRUE(main.Panel_Warehouse_1->main_obj->ActiveSelf());
}

// Off a city map, or at a company the city does not have, the board cannot be filled: it stays
// closed and the truck is not held.
TEST_F(JobBoardTest, ABoardWithoutItsCompanyStaysClosedAndLeavesTheTruckFree)
{
    struct Case {
        const char* mapId;
        int company;
    };
    // One index past the end, one below zero, and a valid index on a map that is no city.
    for (const Case c : {Case{"0", 99}, Case{"0", -1}, Case{"a1", 0}}) {
        SCOPED_TRACE(std::string(c.mapId) + ", company " + std::to_string(c.company));
        // Each pass begins with a fresh store and its own drive. The map has to be chosen before
        // Start.
        FreshStore();
        Level::SetMap(c.mapId);
        MainGameplay& main = Start();
        main.PointWarehouse(0, c.company);
        // These are the opposite of the values an open board sets, so a hold applied before the
        // company was found missing would show up below.
        main.vController->gas = 1, main.vController->brakeValue = 0, main.vController->handbrakeValue = 0;
        ScopedLogCapture log;
        main.PointWarehouse(1, -1);
        EXPECT_FALSE(MainGameplay::jobspanel_on);
        EXPECT_FALSE(main.Panel_Warehouse_1->active);
        EXPECT_EQ(main.vController->gas, 1);
        EXPECT_EQ(main.vController->handbrakeValue, 0);
        EXPECT_TRUE(log.Contains("job board")) << log.Text();
    }
}

TEST_F(JobBoardTest, TheNearestWarehouseOffersItsCompanysPromptAndNoWarehouseOffersNothing)
{
    MainGameplay& main = Start();
    const City& city = *main.cities[0];
    ASSERT_GE(city.companies.size(), 2u);
    // Counts down without letting the unsigned index run below zero: with three companies k takes
    // 2, 1, 0. Starting at the last company also means the first answer cannot be a default of 0.
    for (size_t k = city.companies.size(); k-- > 0;) {
        const Company& company = *city.companies[k];
        SCOPED_TRACE(company.Owner().name);
        // About 7 m from the company, so the warehouse has to be found as the nearest one and not
        // by an exact match of positions.
        main.tempVehicle->transform().SetPosition(company.transform().Position() + Vector3{5, 0, 5});
        main.Warehouse();
        EXPECT_EQ(main.current_company_id, company.id);
        EXPECT_TRUE(main.Panel_Warehouse_0->active);
    }

    // Destroyed at once and not at the end of the frame, so the search by tag already finds
    // nothing in the next call.
    for (const Ref<SceneObject>& point : main.points_warehouse) DestroyNow(point.Get());
    main.Panel_Warehouse_0->Hide(false);
    // A marker value: if Warehouse wrote a company although no warehouse is left, the 7 would be
    // gone. The panel is hidden first for the same reason, as the loop left it active.
    main.current_company_id = 7;
    main.Warehouse();
    EXPECT_EQ(main.current_company_id, 7);
    EXPECT_FALSE(main.Panel_Warehouse_0->active);
    EXPECT_EQ(main.ClosestGO({}, "point_warehouse"), nullptr);
}

// The board's content: every row links its labels and its take button, and every button of the
// three panels carries one controller with exactly one role.
TEST_F(JobBoardTest, TheBoardsRowsAndButtonsAreWiredInTheScene)
{
    // Loading is enough here, because the links under test come from the scene and not from a
    // started drive.
    MainGameplay& main = Load();
    for (size_t row = 0; row < main.ui_jobs.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const UIJob* ui = main.ui_jobs[row].Get();
        ASSERT_NE(ui, nullptr);
        // The row number in the name must match the place in the list, because the board addresses
        // rows by index.
        EXPECT_EQ(ui->Owner().name, "ui_job" + std::to_string(row));
        EXPECT_EQ(ui->main.Get(), &main);
        EXPECT_TRUE(ui->job_cargo && ui->dest_city && ui->distance && ui->reward && ui->trailer_pic);
        const SceneObject* take = TakeButtonOf(*ui);
        ASSERT_NE(take, nullptr);
        const auto* input = take->GetComponent<InputController>();
        ASSERT_NE(input, nullptr);
        // The link runs both ways: the row owns the button as a child, and the button's controller
        // points back at the row whose job it takes.
        EXPECT_EQ(input->ui_job.Get(), ui);
        EXPECT_EQ(input->main.Get(), &main);
    }
    for (size_t slot = 0; slot < 3; ++slot) {
        const UIJob& special = *main.ui_jobs[static_cast<size_t>(main.specialJobs[slot])];
        const Ref<SceneObject> takes[] = {main.specialJob1Take, main.specialJob2Take, main.specialJob3Take};
        EXPECT_EQ(takes[slot].Get(), TakeButtonOf(special)) << "special slot " << slot;
    }

    std::ifstream file(std::string(GAME_CONTENT_DIR) + "/scenes/Gameplay.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    std::map<std::string, int> roles;
    // A std::function and not a plain auto lambda, because the visitor calls itself for the
    // children.
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& object) {
        for (const nlohmann::json& component : object.value("components", nlohmann::json::array())) {
            if (component["type"] != "InputController") continue;
            int set = 0;
            for (const auto& [field, value] : component.items()) {
                // A role is a boolean field set to true. It is counted for this controller and in
                // the total by field name.
                if (value.is_boolean() && value.get<bool>()) ++set, ++roles[field];
            }
            EXPECT_EQ(set, 1) << object["name"];
            EXPECT_EQ(component["main"]["ref"], "Main") << object["name"];
        }
        for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) visit(child);
    };
    // Points into the parsed scene, so that object has to stay alive and unchanged until the visit
    // is over.
    const nlohmann::json* board = nullptr;
    for (const nlohmann::json& root : scene["objects"]) {
        if (root["name"] != "HUD") continue;
        for (const nlohmann::json& group : root["children"]) {
            if (group["name"] == "JobBoard") board = &group;
        }
    }
    ASSERT_NE(board, nullptr);
    visit(*board);
    // The 21 take buttons split into 18 that take a job and 3 for the special rows, which start
    // out asking for more axles until the board is opened for a truck. Comparing whole maps also
    // catches a role that is not listed.
    const std::map<std::string, int> expected{
        {"show_jobs", 1}, {"take_job", 18}, {"need_double_axis", 3}, {"close_info_panel", 3}};
    EXPECT_EQ(roles, expected);
}

// The parts of the board that need no drive: the running job's cargo tests, the distance, the
// nearest tagged object and the row builder.
class JobBoardPartsTest : public ::testing::Test {
protected:
    JobBoardPartsTest()
    {
        SceneObject& mainObject = SceneObject::Create("Main");
        mainObject.SetActive(false); // holds the controller without starting a drive
        main = &mainObject.AddComponent<MainGameplay>();
    }

    // Members are built before the constructor body runs, so the engine already exists when the
    // body creates its scene object.
    Engine engine;
    MainGameplay* main = nullptr;
};

TEST_F(JobBoardPartsTest, TimedAndExplosiveCargoAreTheirTablesOfCargoIds)
{
    EXPECT_FALSE(main->IsTimedCargo()) << "no job";
    EXPECT_FALSE(main->IsExplosiveCargo()) << "no job";
    SceneObject& jobObject = SceneObject::Create("job");
    Job& job = jobObject.AddComponent<Job>();
    main->current_job = &job;
    // Cargo 19 is in both tables, so the two tests are independent of each other. The loop goes
    // one past each end of the ids 0 to 20 to show that unknown cargo is neither.
    const std::set<int> timed{15, 16, 17, 18, 19, 20}, explosive{14, 19};
    for (int cargo = -1; cargo <= 21; ++cargo) {
        job.job_cargo = cargo;
        EXPECT_EQ(main->IsTimedCargo(), timed.contains(cargo)) << cargo;
        EXPECT_EQ(main->IsExplosiveCargo(), explosive.contains(cargo)) << cargo;
    }
}

TEST_F(JobBoardPartsTest, DistanceIsStraightLineWorldMetresInGameKilometres)
{
    SceneObject& truck = SceneObject::Create("truck");
    truck.transform().SetPosition({100, 0, 100});
    main->tempVehicle = &truck;
    SceneObject& point = SceneObject::Create("point");
    // The offsets of 300 and 400 make a 3-4-5 triangle, which gives 500 m and so 30.7 km.
    point.transform().SetPosition({400, 0, 500}); // 500 m away
    EXPECT_NEAR(main->GetDistanceToPoint(point), 500 * KilometresPerMetre, 1e-3f);
}

TEST_F(JobBoardPartsTest, TheClosestTaggedObjectWinsAndTheFirstFoundWinsATie)
{
    const auto place = [](const char* name, Vector3 at, const char* tag) {
        SceneObject& object = SceneObject::Create(name);
        object.transform().SetPosition(at);
        object.tag = tag;
        return &object;
    };
    EXPECT_EQ(main->ClosestGO({}, "point_warehouse"), nullptr);
    SceneObject* first = place("first", {10, 0, 0}, "point_warehouse");
    // Both candidates are 10 m from the origin and this one is created second, so it must lose
    // there. From (-9, 0, 0) it is 1 m away against 19 m and must win. The untagged object is
    // nearest to the origin and has to be passed over.
    SceneObject* tie = place("tie", {-10, 0, 0}, "point_warehouse");
    place("untagged", {1, 0, 0}, "Untagged");
    place("far", {50, 0, 0}, "point_warehouse");
    EXPECT_EQ(main->ClosestGO({}, "point_warehouse"), first);
    EXPECT_EQ(main->ClosestGO({-9, 0, 0}, "point_warehouse"), tie);
}

TEST_F(JobBoardPartsTest, TheRowBuilderMakesOneNamedRowPerDescriptionUnderTheContainer)
{
    main->PopulateJobsUI(); // no descriptions: nothing to build
    EXPECT_TRUE(main->ui_jobs.empty());

    JobsData descriptions;
    descriptions.ui_jobs.resize(3);
    // The template is detached from the scene and owned here, so it must live until the rows are
    // built. Its scale of 2 shows that new rows are set to a scale of one and do not keep the
    // template's.
    std::unique_ptr<SceneObject> rowTemplate = SceneObject::CreateDetached("row");
    rowTemplate->AddComponent<UIJob>();
    rowTemplate->transform().SetLocalScale({2, 2, 2});
    SceneObject& container = SceneObject::Create("Rows");
    main->jobs = &descriptions;
    main->ui_job = rowTemplate.get();
    main->container_jobs = &container;
    main->PopulateJobsUI();
    ASSERT_EQ(main->ui_jobs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(main->ui_jobs[i]);
        const SceneObject& row = main->ui_jobs[i]->Owner();
        EXPECT_EQ(row.name, "ui_job" + std::to_string(i));
        EXPECT_EQ(row.transform().Parent(), &container.transform());
        EXPECT_EQ(row.transform().LocalScale(), Vector3::one);
        EXPECT_TRUE(row.ActiveSelf());
    }
}

TEST_F(JobBoardPartsTest, TakingARowWithoutAJobDoesNothing)
{
    SceneObject& rowObject = SceneObject::Create("ui_job0");
    UIJob& row = rowObject.AddComponent<UIJob>();
    // The controller is linked, so the missing job is what stops the call, and the log must say
    // so.
    row.main = main;
    ScopedLogCapture log;
    row.TakeJob();
    EXPECT_TRUE(log.Contains("no job")) << log.Text();
}

// A two-axle truck's greyed special job shows the several-axles notice in place of the board;
// closing the notice lets the truck go as closing the board would.
TEST_F(JobBoardTest, ClosingTheSeveralAxlesNoticeLetsTheTruckGo)
{
    MainGameplay& main = StartAtWarehouse(0);
    main.PointWarehouse(1, -1);
    ASSERT_TRUE(MainGameplay::jobspanel_on);
    // Truck 0 was stored before the board opened, so the first special row's button already has
    // the notice as its role.
    InputController& greyed = *main.specialJob1Take->GetComponent<InputController>();
    ASSERT_TRUE(greyed.need_double_axis);
    // A press and its release together make one tap, so the test does not depend on which of the
    // two acts.
    greyed.OnPress(true);
    greyed.OnPress(false);
    EXPECT_TRUE(main.Panel_NeedAxis->active);
    EXPECT_FALSE(main.Panel_Warehouse_1->active);

    const Transform* close = main.Panel_NeedAxis->Owner().transform().Find("btn_close");
    ASSERT_NE(close, nullptr);
    InputController& ok = *close->Owner().GetComponent<InputController>();
    ok.OnPress(true);
    ok.OnPress(false);
    for (int frame = 0; frame < 40; ++frame) RunFrame(); // the notice slides out
    EXPECT_FALSE(main.Panel_NeedAxis->active);
    EXPECT_FALSE(MainGameplay::jobspanel_on);
    // Closing the notice has to release both brakes. The board is already gone by then, so the
    // player has no other panel to close to get the truck moving.
    EXPECT_EQ(main.vController->brakeValue, 0);
    EXPECT_EQ(main.vController->handbrakeValue, 0);
}

} // namespace
