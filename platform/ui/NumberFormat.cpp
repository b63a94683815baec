/*
 * Builds whole numbers from an unsigned magnitude, grouped digit by digit, with the sign put in
 * front afterwards. Fractional input is rounded to a whole number before it gets here, and
 * CurrentCulture supplies the separator when the caller names no culture.
 */
#include "platform/ui/NumberFormat.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Localisation.h"

#include <cmath>
#include <cstdio>

namespace ui {

namespace {

// Digits of the magnitude with a separator before every third digit from the right.
std::string GroupDigits(std::uint64_t magnitude, const std::string& separator)
{
    const std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 the separator goes in where 6 and 3 digits remain, giving 1, 234 and 567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

std::uint64_t Magnitude(std::int64_t value)
{
    // Through unsigned arithmetic, so the most negative value has a magnitude too.
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::string SignedGrouped(std::int64_t value, const Culture& culture)
{
    return (value < 0 ? "-" : "") + GroupDigits(Magnitude(value), culture.groupSeparator);
}

}  // namespace

std::string NumberFormat::GroupedWhole(std::int64_t value, const Culture& culture)
{
    if (value == 0) return {};
    return SignedGrouped(value, culture);
}

std::string NumberFormat::N0Whole(std::int64_t value, const Culture& culture) { return SignedGrouped(value, culture); }

std::string NumberFormat::MinutesSeconds(double seconds)
{
    // Rounding happens at the millisecond and the rest is cut off: 59.9996 shows 01:00, 59.9994
    // shows 00:59. Whole hours drop out, so 3725 shows 02:05.
    const std::uint64_t milliseconds = Magnitude(RoundHalfAwayFromZero(seconds * 1000.0));
    const std::uint64_t wholeSeconds = milliseconds / 1000;
    char text[8];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(wholeSeconds / 60 % 60),
                  static_cast<unsigned>(wholeSeconds % 60));
    return text;
}

std::int64_t NumberFormat::RoundHalfAwayFromZero(double value) { return static_cast<std::int64_t>(std::round(value)); }

std::int64_t NumberFormat::RoundHalfToEven(double value)
{
    const double below = std::floor(value);
    const double rest = value - below;
    auto whole = static_cast<std::int64_t>(below);
    // A half moves up only from an odd floor: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is
    // -3, whose remainder is -1, so the test is against 0 and the result is -2.
    if (rest > 0.5 || (rest == 0.5 && whole % 2 != 0)) ++whole;
    return whole;
}

Culture NumberFormat::CurrentCulture()
{
    if (!Engine::TryCurrent()) return Culture::Default();
    return Culture::ForLanguage(Localisation::Current().Language());
}

}  // namespace ui
