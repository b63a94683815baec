/*
 * Turns paint ids into colours. GetColorByID looks up a hex string in the palette and HexToColor
 * parses it; each answers white for input it cannot use.
 */
#include "truck/VehiclePaints.h"

#include "platform/engine/Log.h"

#include <array>

namespace {

// The position is the paint id, so reordering entries would repaint trucks that refer to them by
// id.
constexpr std::array<std::string_view, VehiclePaints::Count> Palette{
    "FFFFFF", "050505", "858585", "F51D1D", "9E3333", "73240E", "F2AA0F", "F2EE0F",
    "95A377", "A6F20C", "0CF2B1", "62E2F0", "415CF2", "8541F2", "E941F2"};

int Nibble(char digit)
{
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

} // namespace

Color VehiclePaints::GetColorByID(int id)
{
    if (id < 0 || id >= Count) return Color::white;
    return HexToColor(Palette[static_cast<size_t>(id)]);
}

Color VehiclePaints::HexToColor(std::string_view hex)
{
    float channels[3] = {0, 0, 0};
    // The length is checked before any digit is read, so the indexing below stays inside the
    // string.
    bool wellFormed = hex.size() == 6;
    for (size_t i = 0; wellFormed && i < 3; ++i) {
        const int high = Nibble(hex[i * 2]), low = Nibble(hex[i * 2 + 1]);
        wellFormed = high >= 0 && low >= 0;
        // "F5" gives 15 * 16 + 5 = 245, and 245 / 255 is about 0.96. A bad digit may leave a
        // meaningless value here, but the white return below discards it.
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    if (!wellFormed) {
        Log::Error("colour '", hex, "' is not six hexadecimal digits");
        return Color::white;
    }
    return {channels[0], channels[1], channels[2], 1.0f};
}
