#pragma once

#include "platform/math/Color.h"

#include <string_view>

// The body paints the garage sells, by paint id, shared by the driven truck, the garage model and
// the remote trucks.
class VehiclePaints {
public:
    static constexpr int Count = 15;

    // The palette colour; any id outside the palette is white.
    static Color GetColorByID(int id);
    // Six hexadecimal digits, red, green and blue, to an opaque colour; white (logged) otherwise.
    static Color HexToColor(std::string_view hex);
};
