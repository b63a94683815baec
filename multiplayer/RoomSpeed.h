#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The speed a pose carries: the dial's value truncated toward zero. A value no int32 holds
// (a broken body's NaN or a runaway) goes out as the nearest one rather than as an undefined cast.
inline int32_t RoomSpeed(float speed)
{
    if (std::isnan(speed)) return 0;
    constexpr float lowest = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr float highest = 2147483520.0f; // the largest float below 2^31
    if (speed <= lowest) return std::numeric_limits<int32_t>::min();
    if (speed >= highest) return static_cast<int32_t>(highest);
    return static_cast<int32_t>(std::trunc(speed));
}
