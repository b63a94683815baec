#include "tools/gameserver/WorldClock.h"

#include <gtest/gtest.h>

namespace {

struct ClockCase {
    int startHour;
    double rate;
    double realSeconds;
    int hours;
    int mins;
};

TEST(WorldClock, TimeOfDayRunsAtTheRateAndWrapsAtMidnight)
{
    const ClockCase cases[] = {
        {12, 60, 0, 12, 0},
        {12, 60, 59.9, 12, 59},       // the minute is whole: 59.9 world minutes are 59
        {12, 60, 60, 13, 0},
        {23, 60, 60, 0, 0},           // past midnight
        {23, 60, 61, 0, 1},
        {23, 3600, 86400, 23, 0},     // whole world days later, the same hour
        {0, 0, 1e6, 0, 0},            // a clock that stands still
        {6, 1, 45 * 60 + 1, 6, 45},   // real time
        {0, 86400, 0.5, 12, 0},       // the fastest clock: a world day each real second
    };
    for (const ClockCase& c : cases) {
        const WorldClock::TimeOfDay time = WorldClock(c.startHour, c.rate).At(c.realSeconds);
        EXPECT_EQ(time.hours, c.hours) << c.startHour << " at rate " << c.rate << " after " << c.realSeconds << " s";
        EXPECT_EQ(time.mins, c.mins) << c.startHour << " at rate " << c.rate << " after " << c.realSeconds << " s";
    }
}

TEST(WorldClock, TheNextMinuteTurnsAfterTheRestOfTheMinuteOverTheRate)
{
    EXPECT_FALSE(WorldClock(12, 0).UntilNextMinute(5).has_value()) << "a standing clock never turns";
    EXPECT_NEAR(*WorldClock(12, 60).UntilNextMinute(0), 1.0, 1e-9);
    EXPECT_NEAR(*WorldClock(12, 60).UntilNextMinute(0.25), 0.75, 1e-9);
    EXPECT_NEAR(*WorldClock(12, 1).UntilNextMinute(30), 30.0, 1e-9);
    // At the turn the next one is a whole minute away, and the minute read just past it is the new one.
    const WorldClock clock(23, 60);
    EXPECT_NEAR(*clock.UntilNextMinute(60), 1.0, 1e-9);
    EXPECT_EQ(clock.At(60 + 1e-3).mins, 0);
    EXPECT_EQ(clock.At(60 + *clock.UntilNextMinute(60) + 1e-3).mins, 1);
}

} // namespace
