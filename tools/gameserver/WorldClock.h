#pragma once

#include <optional>

// The time of day of a game server's world: it starts on a whole hour and runs `rate` world
// seconds for every real second (0 stands it still), round the clock.
class WorldClock {
public:
    struct TimeOfDay {
        int hours = 0; // 0 to 23
        int mins = 0;  // 0 to 59
        bool operator==(const TimeOfDay&) const = default;
    };

    WorldClock(int startHour, double rate) : startHour_(startHour), rate_(rate) {}

    TimeOfDay At(double realSeconds) const;
    // Real seconds from `realSeconds` until the world's minute next turns; none while the clock
    // stands still.
    std::optional<double> UntilNextMinute(double realSeconds) const;

private:
    // Seconds into the world's day, 0 to below 86400.
    double WorldSeconds(double realSeconds) const;

    int startHour_;
    double rate_;
};
