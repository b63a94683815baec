/*
 * Works out the world's time from the elapsed real seconds alone, with no state that advances:
 * from hour 12 at rate 60, 90 real seconds give 13:30.
 */
#include "tools/gameserver/WorldClock.h"

#include <cmath>

namespace {

constexpr double SecondsPerDay = 24 * 3600;

} // namespace

double WorldClock::WorldSeconds(double realSeconds) const
{
    const double seconds = std::fmod(startHour_ * 3600.0 + rate_ * realSeconds, SecondsPerDay);
    // fmod keeps the sign of its dividend, so a negative result is moved up by a day.
    return seconds < 0 ? seconds + SecondsPerDay : seconds;
}

WorldClock::TimeOfDay WorldClock::At(double realSeconds) const
{
    const int minuteOfDay = static_cast<int>(WorldSeconds(realSeconds) / 60.0) % (24 * 60);
    return {minuteOfDay / 60, minuteOfDay % 60};
}

std::optional<double> WorldClock::UntilNextMinute(double realSeconds) const
{
    if (rate_ <= 0) return std::nullopt;
    const double intoMinute = std::fmod(WorldSeconds(realSeconds), 60.0);
    return (60.0 - intoMinute) / rate_;
}
