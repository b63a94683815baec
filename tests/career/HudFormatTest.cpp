/*
 * Pins the exact text, colour and resource name the HUD formatting functions give for chosen
 * inputs, along with hex colour parsing and the answer to an indicator request. The tests call
 * static functions on tables of values, so they need no scene or engine. Where a result changes at
 * a limit, the tables hold the values on both sides of it, so a shifted comparison fails at once.
 */
#include "career/HudFormat.h"
#include "career/MainGameplay.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(HudFormatTest, TheClockCutsMinutesInSinglePrecisionAndPadsOnlyThem)
{
    // Minutes are the hour's fraction times 60, cut and not rounded: 7.999 leaves 0.999 * 60 =
    // 59.94, which reads 59, where rounding would reach 60.
    const std::pair<float, const char*> cases[] = {
        {7.999f, "7:59"}, {13.05f, "13:03"}, {0.0f, "0:00"}, {9.5f, "9:30"}, {23.99f, "23:59"}, {12.1f, "12:06"},
    };
    for (auto [hour, text] : cases) EXPECT_EQ(HudFormat::ClockText(hour), text) << hour;
}

TEST(HudFormatTest, MoneyGroupsThousandsAndShowsNothingButTheSignForZero)
{
    // Zero prints no digit, yet the space and the currency sign stay.
    const std::pair<int, const char*> cases[] = {
        {0, " €"}, {1234567, "1,234,567 €"}, {-2500, "-2,500 €"}, {999, "999 €"},
    };
    for (auto [money, text] : cases) EXPECT_EQ(HudFormat::MoneyText(money), text) << money;
}

TEST(HudFormatTest, GearsReadReverseNeutralThenFromOne)
{
    // From 2 up the text is the gear less one, so 13 reads 12.
    const std::pair<int, const char*> cases[] = {{0, "R"}, {1, "N"}, {2, "1"}, {13, "12"}};
    for (auto [gear, text] : cases) EXPECT_EQ(HudFormat::GearText(gear), text) << gear;
}

TEST(HudFormatTest, TheJobTimerReadsMinutesAndSeconds)
{
    EXPECT_EQ(HudFormat::TimerText(300), "05:00");
    EXPECT_EQ(HudFormat::TimerText(30.0f), "00:30");
    // 89.4 is one minute and 29.4 seconds; the part second is dropped from the text.
    EXPECT_EQ(HudFormat::TimerText(89.4f), "01:29");
}

TEST(HudFormatTest, FatigueAndDamageBandsGoFromGreenToRed)
{
    const std::pair<int, const char*> fatigue[] = {
        {100, "65D032"}, {90, "65D032"}, {89, "C7D032"}, {70, "C7D032"}, {69, "D0BE32"}, {50, "D0BE32"},
        {49, "D08A32"}, {25, "D08A32"}, {24, "D07632"}, {10, "D07632"}, {9, "D03232"}, {4, "D03232"}, {0, "D03232"},
    };
    for (auto [percent, hex] : fatigue) EXPECT_EQ(HudFormat::FatigueColour(percent), hex) << percent << " % left";
    // Damage counts up where the fatigue value counts down, through the same six colours. The
    // bands start at 10, 25, 50, 70 and 90, and 250 stays in the last one.
    const std::pair<int, const char*> damage[] = {
        {0, "65D032"}, {9, "65D032"}, {10, "C7D032"}, {24, "C7D032"}, {25, "D0BE32"}, {49, "D0BE32"},
        {50, "D08A32"}, {69, "D08A32"}, {70, "D07632"}, {89, "D07632"}, {90, "D03232"}, {250, "D03232"},
    };
    for (auto [points, hex] : damage) EXPECT_EQ(HudFormat::DamageColour(points), hex) << points << " damage";
}

TEST(HudFormatTest, EachTruckGetsItsBrandsSteeringWheel)
{
    // A brand can own two separate runs of truck numbers, as iveco does with 6 to 8 and 27 to 30,
    // so both ends of each run are listed.
    const std::pair<int, const char*> cases[] = {
        {0, "daf"}, {5, "daf"}, {6, "iveco"}, {8, "iveco"}, {9, "man"}, {11, "man"}, {12, "mercedes"},
        {14, "mercedes"}, {15, "renault"}, {20, "renault"}, {21, "scania"}, {23, "scania"}, {24, "volvo"},
        {26, "volvo"}, {27, "iveco"}, {30, "iveco"}, {31, "mercedes"}, {34, "mercedes"}, {35, "scania"}, {40, "scania"},
    };
    for (auto [truck, brand] : cases)
        EXPECT_EQ(HudFormat::SteeringWheelResource(truck), std::string("SteeringWheels/") + brand) << "truck " << truck;
}

TEST(HudFormatTest, HexColoursAreOpaqueAndMalformedOnesAreReported)
{
    const Color red = MainGameplay::HexToColor("D03232");
    EXPECT_FLOAT_EQ(red.r, 208 / 255.0f);
    EXPECT_FLOAT_EQ(red.g, 50 / 255.0f);
    EXPECT_FLOAT_EQ(red.b, 50 / 255.0f);
    EXPECT_FLOAT_EQ(red.a, 1);
    const Color lower = MainGameplay::HexToColor("65d032");
    EXPECT_FLOAT_EQ(lower.r, 101 / 255.0f);
    EXPECT_FLOAT_EQ(lower.g, 208 / 255.0f);

    // The last two have the right length, so counting characters is not enough: a sign or a space
    // must be refused as well.
    for (const char* bad : {"", "D0323", "D03232FF", "GG3232", "-10203", "D0 232"}) {
        ScopedLogCapture log;
        const Color colour = MainGameplay::HexToColor(bad);
        EXPECT_EQ(colour.a, 1.0f) << bad;
        EXPECT_EQ(colour.r, 1.0f) << bad << ": the widget keeps a plain white";
        EXPECT_TRUE(log.Contains("six hexadecimal digits")) << bad;
    }
}

TEST(HudFormatTest, AnIndicatorRequestTurnsOffSwitchesOrPassesOnByTheCurrentState)
{
    struct Case {
        int dir;
        bool left, right;
        std::optional<int> after;
    };
    // With both sides off the request comes back unchanged. With one on, asking for that side
    // gives 0 and asking for the other gives that other side. A dir of 0 or 2 while one is on
    // gives an empty optional, which is different from 0.
    const Case cases[] = {
        {-1, false, false, -1}, {1, false, false, 1}, {0, false, false, 0},
        {-1, true, false, 0}, {1, true, false, 1}, {0, true, false, std::nullopt}, {2, true, false, std::nullopt},
        {1, false, true, 0}, {-1, false, true, -1}, {0, false, true, std::nullopt},
        // Both on (the hazard flashers): a request turns its own side off.
        {-1, true, true, 0}, {1, true, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainGameplay::IndicatorAfter(c.dir, c.left, c.right), c.after)
            << "dir " << c.dir << " left " << c.left << " right " << c.right;
}

} // namespace
