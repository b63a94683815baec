#pragma once

#include "platform/ui/Culture.h"

#include <concepts>
#include <cstdint>
#include <string>

namespace ui {

// The number and time formats shown across the game. Formats round half away from zero; the
// explicit whole-number rounding that game rules ask for rounds half to even. Without a culture
// the current language's culture is used.
class NumberFormat {
public:
    // "#,###": thousands grouped, no decimals, zero (after rounding) gives the empty text.
    template <std::integral T> static std::string Grouped(T value, const Culture& culture) { return GroupedWhole(static_cast<std::int64_t>(value), culture); }
    static std::string Grouped(double value, const Culture& culture) { return GroupedWhole(RoundHalfAwayFromZero(value), culture); }
    template <std::integral T> static std::string Grouped(T value) { return Grouped(value, CurrentCulture()); }
    static std::string Grouped(double value) { return Grouped(value, CurrentCulture()); }

    // "n0": thousands grouped, no decimals, zero gives "0".
    template <std::integral T> static std::string N0(T value, const Culture& culture) { return N0Whole(static_cast<std::int64_t>(value), culture); }
    static std::string N0(double value, const Culture& culture) { return N0Whole(RoundHalfAwayFromZero(value), culture); }
    template <std::integral T> static std::string N0(T value) { return N0(value, CurrentCulture()); }
    static std::string N0(double value) { return N0(value, CurrentCulture()); }

    // "mm\:ss" of a span in seconds: whole minutes within the hour and whole seconds, two digits
    // each, no sign. The span is first taken to the nearest millisecond.
    static std::string MinutesSeconds(double seconds);

    static std::int64_t RoundHalfAwayFromZero(double value);
    static std::int64_t RoundHalfToEven(double value);

    // The culture of the current engine's language; en-US without an engine.
    static Culture CurrentCulture();

private:
    static std::string GroupedWhole(std::int64_t value, const Culture& culture);
    static std::string N0Whole(std::int64_t value, const Culture& culture);
};

}  // namespace ui
