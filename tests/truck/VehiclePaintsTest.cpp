/*
 * Checks the paint lookup by id and the parsing of six-digit hex colours, both of which fall back
 * to white on input they cannot use.
 */
#include "truck/VehiclePaints.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(VehiclePaintsTest, ThePaletteByIdAndWhiteOutsideIt)
{
    struct Case {
        int id;
        Color colour;
    };
    // Ids 0 and 14 are the ends of the palette; -1 and 15 lie just outside.
    for (Case c : {Case{0, Color::white}, Case{1, Color::FromBytes(5, 5, 5)}, Case{3, Color::FromBytes(245, 29, 29)},
                   Case{7, Color::FromBytes(242, 238, 15)}, Case{14, Color::FromBytes(233, 65, 242)}, Case{-1, Color::white},
                   Case{15, Color::white}, Case{99, Color::white}}) {
        EXPECT_EQ(VehiclePaints::GetColorByID(c.id), c.colour) << c.id;
        EXPECT_EQ(VehiclePaints::GetColorByID(c.id).a, 1.0f) << c.id;
    }
}

TEST(VehiclePaintsTest, HexToColorReadsRedGreenBlueAndRefusesAnythingElse)
{
    // Two digits a channel: 41, 5C, F2 give 65, 92, 242.
    EXPECT_EQ(VehiclePaints::HexToColor("415CF2"), Color::FromBytes(65, 92, 242));
    EXPECT_EQ(VehiclePaints::HexToColor("0cf2b1"), Color::FromBytes(12, 242, 177));
    // Opened before the refused calls, so that it catches their message.
    ScopedLogCapture log;
    for (const char* bad : {"", "FFF", "12345G", "1234567"}) EXPECT_EQ(VehiclePaints::HexToColor(bad), Color::white) << bad;
    EXPECT_TRUE(log.Contains("six hexadecimal digits"));
}

} // namespace
