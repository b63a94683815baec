/*
 * Checks the truck, trailer, city and job board tables held by the shared WorldSurvey against
 * fixed row counts and rules. Each test takes one table from the survey and walks its rows, and
 * most rows must carry their own index as id or row number. Row counts are asserted before the
 * loops, while values inside a row are mostly expected, so one run can report several bad rows.
 * The failure messages name the table and the row.
 */
#include "WorldSurvey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

class WorldTablesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a table that could not be read
    // gives its read error here rather than a string of wrong values.
    void SetUp() override { ASSERT_TRUE(survey.readError.empty()) << survey.readError; }
    const WorldSurvey& survey = WorldSurvey::Get();
};

// One world metre reads as 0.0614 game kilometres on the job board, so a real kilometre is
// 16.29 m of world; the pause map's orthographic view (25690.1) must hold all of it.
TEST_F(WorldTablesTest, PlacesLieAtTheirProjectedGeographicPositions)
{
    const Json& projection = survey.cities["projection"];
    const double lat0 = projection["origin_lat"].get<double>();
    const double lon0 = projection["origin_lon"].get<double>();
    const double scale = projection["world_metres_per_km"].get<double>();
    // 1 / 0.0614 is about 16.287, so the tolerance accepts scales from roughly 16.27 to 16.30
    // world metres per kilometre.
    EXPECT_NEAR(scale * 0.0614, 1.0, 0.001) << "cities.json: the world scale must match the job board's kilometres";
    const double degree = 3.14159265358979323846 / 180.0;
    double sumX = 0;
    double sumZ = 0;
    const Json& rows = survey.cities["cities"];
    ASSERT_EQ(rows.size(), 26u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        const std::string where = "cities.json: " + row["name"].get<std::string>();
        EXPECT_EQ(row["id"].get<int>(), static_cast<int>(i)) << where;
        double lat = row["lat"].get<double>();
        double lon = row["lon"].get<double>();
        // A flat projection: the cosine is taken at the origin's latitude, not the row's, so x
        // depends on longitude alone and z on latitude alone. East is +x and north is +z. With an
        // origin at 60 degrees, a degree of longitude would count half its length at the equator.
        double x = (lon - lon0) * projection["km_per_degree_lon_at_equator"].get<double>() * std::cos(lat0 * degree) * scale;
        double z = (lat - lat0) * projection["km_per_degree_lat"].get<double>() * scale;
        EXPECT_NEAR(row["position"][0].get<double>(), x, 1.0) << where;
        EXPECT_NEAR(row["position"][1].get<double>(), z, 1.0) << where;
        // The view is square about the origin, so the larger of the two distances decides, not the
        // straight-line distance.
        EXPECT_LT(std::max(std::abs(x), std::abs(z)), 25690.1) << where << ": outside the pause map";
        // Just the first 22 of the 26 rows count towards the mean; the last four are held to their
        // positions but may lie off-centre.
        if (i < 22) {
            sumX += x;
            sumZ += z;
        }
    }
    // 1500 m of world is about 92 real kilometres at this scale.
    EXPECT_LT(std::hypot(sumX / 22, sumZ / 22), 1500.0) << "cities.json: the origin should lie near the cities' centre";
}

TEST_F(WorldTablesTest, TrucksFollowTheFleetRules)
{
    const Json& trucks = survey.trucks["trucks"];
    ASSERT_EQ(trucks.size(), 41u);
    const std::set<int> multiAxle{1, 4, 7, 10, 13, 16, 19, 22, 25, 27, 30, 32, 33, 35, 36, 37, 39, 40};
    // Each test gives just the upper end of a range, so the order of the lines matters. Id 28
    // falls through to the line for 30 and gives "iveco", a name that also covers 6 to 8.
    auto steeringWheel = [](int id) -> std::string {
        if (id < 6) return "daf";
        if (id <= 8) return "iveco";
        if (id <= 11) return "man";
        if (id <= 14) return "mercedes";
        if (id <= 20) return "renault";
        if (id <= 23) return "scania";
        if (id <= 26) return "volvo";
        if (id <= 30) return "iveco";
        if (id <= 34) return "mercedes";
        return "scania";
    };
    for (size_t i = 0; i < trucks.size(); ++i) {
        const Json& truck = trucks[i];
        const std::string where = "trucks.json: truck " + std::to_string(i);
        EXPECT_EQ(truck["id"].get<int>(), static_cast<int>(i)) << where;
        EXPECT_EQ(truck["steering_wheel"].get<std::string>(), steeringWheel(static_cast<int>(i))) << where;
        // Comparing two booleans checks both ways: a listed truck with two axles fails, and so
        // does an unlisted one with three.
        EXPECT_EQ(truck["axles"].get<int>() >= 3, multiAxle.contains(static_cast<int>(i))) << where;
        // Index 0 reverse, 1 neutral, then forward gears; the gear stepper climbs to index 13.
        auto ratios = truck["gear_ratios"].get<std::vector<double>>();
        ASSERT_GE(ratios.size(), 14u) << where;
        EXPECT_LT(ratios[0], 0) << where;
        EXPECT_EQ(ratios[1], 0) << where;
        // Starts at 3, so the first pair compared is index 3 against 2. Starting at 2 would hold
        // the first forward gear against neutral's 0 and fail. With the ratios falling, a last one
        // above 0 makes all forward gears positive.
        for (size_t g = 3; g < ratios.size(); ++g) EXPECT_LT(ratios[g], ratios[g - 1]) << where << ": gear index " << g;
        EXPECT_GT(ratios.back(), 0) << where;
        EXPECT_LT(truck["min_rpm"].get<int>(), truck["max_rpm"].get<int>()) << where;
        EXPECT_GT(truck["fuel_tank"].get<int>(), 0) << where;
        EXPECT_GT(truck["shift_time"].get<double>(), 0) << where;
        // A heavier truck costs more and pulls harder.
        for (const Json& other : trucks) {
            // Skips the truck itself and those of equal mass, so each pair of different masses is
            // compared once, from the lighter side. Equal price, power or torque is allowed.
            if (other["mass"].get<int>() <= truck["mass"].get<int>()) continue;
            const std::string pair = where + " against truck " + std::to_string(other["id"].get<int>());
            EXPECT_GE(other["price"].get<int>(), truck["price"].get<int>()) << pair;
            EXPECT_GE(other["power"].get<int>(), truck["power"].get<int>()) << pair;
            EXPECT_GE(other["torque"].get<int>(), truck["torque"].get<int>()) << pair;
        }
    }
}

TEST_F(WorldTablesTest, TrailersCoverEveryCargo)
{
    const Json& trailers = survey.trailers["trailers"];
    ASSERT_EQ(trailers.size(), 21u);
    for (size_t i = 0; i < trailers.size(); ++i) {
        const Json& trailer = trailers[i];
        const std::string where = "trailers.json: trailer " + std::to_string(i);
        EXPECT_EQ(trailer["id"].get<int>(), static_cast<int>(i)) << where;
        EXPECT_GT(trailer["mass"].get<int>(), 0) << where;
        EXPECT_GE(trailer["axles"].get<int>(), 1) << where;
        for (const Json& extent : trailer["size"]) EXPECT_GT(extent.get<double>(), 0) << where;
    }
}

// The board's rows: regular jobs in rows 0-3, 7-10, 14-17; timed, explosive and special slots
// in rows 4-6, 11-13, 18-20, one slot set per difficulty.
TEST_F(WorldTablesTest, JobBoardRowsFollowTheBoardLayout)
{
    const Json& rows = survey.jobsBoard["ui_jobs"];
    ASSERT_EQ(rows.size(), 21u);
    const char* difficulties[] = {"Easy", "Medium", "Hard"};
    const char* slotTypes[] = {"Regular", "Regular", "Regular", "Regular", "Timed", "Explosive", "Special"};
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string where = "jobs_board.json: row " + std::to_string(i);
        EXPECT_EQ(rows[i]["row"].get<int>(), static_cast<int>(i)) << where;
        // Row 12, for example, gives 12 % 7 = 5, "Explosive", and 12 / 7 = 1, "Medium". The
        // asserted count of 21 keeps both indices inside their arrays.
        EXPECT_EQ(rows[i]["job_type"].get<std::string>(), slotTypes[i % 7]) << where;
        EXPECT_EQ(rows[i]["job_difficulty"].get<std::string>(), difficulties[i / 7]) << where;
    }
}

} // namespace
