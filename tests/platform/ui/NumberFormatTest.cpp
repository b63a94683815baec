/*
 * Pins down how numbers become text: Grouped and N0 round to a whole number, then insert the
 * separator of a culture, which is either passed in or taken from the current language. The two
 * differ only at zero, where Grouped gives an empty string. The rounding helpers and the
 * minutes-and-seconds clock are checked on their own. Most tests walk a table of cases, with a
 * trace naming the row that failed.
 */
#include "platform/engine/Engine.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using ui::Culture;
using ui::NumberFormat;

namespace {

// Built during static initialisation, before a test has made an Engine, so ForLanguage has to work
// without one.
const Culture English = Culture::ForLanguage("English");
const Culture German = Culture::ForLanguage("German");
const Culture French = Culture::ForLanguage("French");

struct WholeCase {
    std::int64_t value;
    const char* grouped;  // "#,###"
    const char* n0;
};

TEST(NumberFormatTest, WholeNumbersGroupThousandsAndOnlyHashFormatDropsZero)
{
    // The last row is the one value whose magnitude does not fit in int64: negating it overflows,
    // so a formatter that simply flips the sign fails here.
    const WholeCase cases[] = {
        {0, "", "0"},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1,000", "1,000"},
        {12345, "12,345", "12,345"},
        {999999, "999,999", "999,999"},
        {1000000, "1,000,000", "1,000,000"},
        {-5, "-5", "-5"},
        {-1234, "-1,234", "-1,234"},
        {-100000, "-100,000", "-100,000"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808", "-9,223,372,036,854,775,808"},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormat::Grouped(c.value, English), c.grouped);
        EXPECT_EQ(NumberFormat::N0(c.value, English), c.n0);
    }
}

struct FractionCase {
    double value;
    const char* grouped;
    const char* n0;
};

TEST(NumberFormatTest, FractionsRoundHalfAwayFromZeroBeforeGrouping)
{
    // Rounding comes first: 999.5 becomes 1000 and only then gains its comma. -0.4 rounds to zero
    // and is then treated as plain zero, with no minus sign left over.
    const FractionCase cases[] = {
        {0.4, "", "0"},
        {0.5, "1", "1"},
        {1.5, "2", "2"},
        {2.5, "3", "3"},
        {-0.4, "", "0"},
        {-0.5, "-1", "-1"},
        {-2.5, "-3", "-3"},
        {999.5, "1,000", "1,000"},
        {1234.49, "1,234", "1,234"},
        {15432.7, "15,433", "15,433"},
    };
    for (const FractionCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormat::Grouped(c.value, English), c.grouped);
        EXPECT_EQ(NumberFormat::N0(c.value, English), c.n0);
    }
}

TEST(NumberFormatTest, ExplicitRoundingGoesHalfToEvenAndFormatsHalfAway)
{
    struct Case {
        double value;
        std::int64_t even;
        std::int64_t away;
    };
    // The two roundings part only on exact ties: 2.5 goes to 2 or 3, and -0.5 to 0 or -1, while
    // 2.5001 goes to 3 in both.
    const Case cases[] = {{0.5, 0, 1}, {1.5, 2, 2}, {2.5, 2, 3}, {3.5, 4, 4}, {-0.5, 0, -1}, {-1.5, -2, -2}, {-2.5, -2, -3},
                          {2.4999, 2, 2}, {2.5001, 3, 3}, {-2.6, -3, -3}, {7, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormat::RoundHalfToEven(c.value), c.even);
        EXPECT_EQ(NumberFormat::RoundHalfAwayFromZero(c.value), c.away);
    }
}

TEST(NumberFormatTest, EachLanguageGroupsWithItsCulturesSeparator)
{
    struct Case {
        const char* language;
        const char* culture;
        const char* grouped;
    };
    // An unknown language falls back to en-US, as the Klingon row shows. French groups are split
    // by a no-break space, U+00A0, which an ordinary space would not match.
    const Case cases[] = {
        {"English", "en-US", "1,234,567"}, {"Italian", "it-IT", "1.234.567"},         {"French", "fr-FR", "1\u00A0234\u00A0567"},
        {"German", "de-DE", "1.234.567"},  {"Spanish", "es-ES", "1.234.567"},         {"Klingon", "en-US", "1,234,567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const Culture culture = Culture::ForLanguage(c.language);
        EXPECT_EQ(culture.name, c.culture);
        EXPECT_EQ(NumberFormat::Grouped(1234567, culture), c.grouped);
        EXPECT_EQ(NumberFormat::N0(1234567.0, culture), c.grouped);
    }
    EXPECT_EQ(NumberFormat::N0(999, German), "999");
    EXPECT_EQ(NumberFormat::Grouped(-4500, French), "-4\u00A0500");
}

TEST(NumberFormatTest, WithoutACultureTheCurrentLanguageDecides)
{
    // Has to run before the Engine below exists, since it covers the case with no current language
    // to ask.
    EXPECT_EQ(NumberFormat::Grouped(2500), "2,500");  // no engine: en-US
    Engine engine;
    EXPECT_EQ(NumberFormat::Grouped(2500), "2,500");
    ASSERT_TRUE(ui::Localisation::Current().SetLanguage("German"));
    EXPECT_EQ(NumberFormat::Grouped(2500), "2.500");
    EXPECT_EQ(NumberFormat::N0(2500.4f), "2.500");
    EXPECT_EQ(NumberFormat::Grouped(0), "");
}

TEST(NumberFormatTest, TimeSpansShowMinutesWithinTheHourAndWholeSeconds)
{
    struct Case {
        double seconds;
        const char* shown;
    };
    // The rows fit rounding to thousandths before the fraction is cut: 59.9994 becomes 59.999 and
    // shows 00:59, while 59.9996 becomes 60.000 and shows 01:00. Whole hours are dropped, so 3725
    // seconds (1 h 2 min 5 s) show 02:05, and a negative span loses its sign.
    const Case cases[] = {
        {0, "00:00"},       {5, "00:05"},         {59.4, "00:59"},      {59.9994, "00:59"},  {59.9996, "01:00"},
        {60, "01:00"},      {125.7, "02:05"},     {30, "00:30"},        {599, "09:59"},      {3599, "59:59"},
        {3600, "00:00"},    {3725, "02:05"},      {-5.5, "00:05"},      {-0.0004, "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(NumberFormat::MinutesSeconds(c.seconds), c.shown);
    }
}

}  // namespace
