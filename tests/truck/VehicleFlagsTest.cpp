/*
 * Checks the name and the picture path that belong to a flag id. An id outside the table gets a
 * fallback name, and the picture folder is chosen by the id alone, whether or not the table knows
 * it.
 */
#include "truck/VehicleFlags.h"

#include <gtest/gtest.h>

namespace {

TEST(VehicleFlagsTest, NamesComeFromTheTableOnlyForItsIds)
{
    struct Case {
        int id;
        const char* name;
    };
    // The smallest int is written as a subtraction because 2147483648 does not fit an int.
    for (Case c : {Case{0, "Austria"}, Case{3, "Czech-Republic"}, Case{5, "Finland"}, Case{20, "United-Kingdom"},
                   Case{21, "ac milan"}, Case{23, "Barcelona"}, Case{28, "manchester"}, Case{-1, "Kestrum"},
                   Case{29, "Kestrum"}, Case{-2147483647 - 1, "Kestrum"}, Case{2147483647, "Kestrum"}}) {
        EXPECT_EQ(VehicleFlags::Name(c.id), c.name) << c.id;
    }
}

TEST(VehicleFlagsTest, NationalIdsAndNegativeOnesTakeTheSmallPictureTheRestTheFootballOne)
{
    struct Case {
        int id;
        const char* path;
    };
    // The border runs between 20 and 21. An unknown id still follows it, so -1 takes the fallback
    // name in the small form and 29 takes it in the football folder.
    for (Case c : {Case{-1, "Flags/Kestrum-flag-small"}, Case{3, "Flags/Czech-Republic-flag-small"},
                   Case{20, "Flags/United-Kingdom-flag-small"}, Case{21, "Flags/Football/ac milan"},
                   Case{28, "Flags/Football/manchester"}, Case{29, "Flags/Football/Kestrum"},
                   Case{40, "Flags/Football/Kestrum"}}) {
        EXPECT_EQ(VehicleFlags::PicturePath(c.id), c.path) << c.id;
    }
}

} // namespace
