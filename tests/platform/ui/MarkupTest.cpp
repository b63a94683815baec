/*
 * Checks how bracketed codes in a text are read, through Strip, which gives back the bare text,
 * and Parse, which takes a base colour as well and gives back coloured runs. Colour codes nest:
 * each opener starts a run and [-] returns to the colour around it. Style codes vanish without
 * splitting a run.
 */
#include "platform/ui/Markup.h"

#include <gtest/gtest.h>

namespace {

using ui::Markup;
using ui::TextSpan;

// The same bytes as the codes F63A3A and 85F857 in the strings below, so each pair has to change
// together.
const Color Red = Color::FromBytes(0xF6, 0x3A, 0x3A);
const Color Green = Color::FromBytes(0x85, 0xF8, 0x57);

TEST(MarkupTest, StripsColourAndStyleCodesAndKeepsOtherBrackets)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    // A colour code needs exactly six or eight hex digits: [12345], [1234567] and [GGGGGG]
    // therefore stay as typed.
    const Case cases[] = {
        {"plain", "plain"},
        {"[F63A3A]red[-] text", "red text"},
        {"[ffffff]white[-]", "white"},
        {"[F63A3A80]faded[-]", "faded"},
        {"[b]bold[/b] [i]it[/i] [u]u[/u] [s]s[/s]", "bold it u s"},
        {"x[sub]2[/sub] y[sup]3[/sup] [c]c[/c]", "x2 y3 c"},
        {"[url=http://x]link[/url]", "link"},
        {"[-][-]", ""},
        {"[F63A3A][85F857]", ""},
        {"[note] [12345] [GGGGGG] [1234567]", "[note] [12345] [GGGGGG] [1234567]"},
        {"unclosed [F63A3A", "unclosed [F63A3A"},
        {"[[F63A3A]]", "[]"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Markup::Strip(c.typed), c.kept);
    }
}

TEST(MarkupTest, ColourCodesCutTheTextIntoRunsAndCloseBackToTheOuterColour)
{
    // The alpha of 0.5 shows that a six-digit code replaces red, green and blue but keeps the
    // base's alpha.
    const Color base{1, 1, 1, 0.5f};
    const std::vector<TextSpan> spans = Markup::Parse("A: [F63A3A]error [85F857]ok[-] still red[-] done", base);
    const std::vector<TextSpan> expected{
        {"A: ", base},
        {"error ", Red.WithAlpha(0.5f)},
        {"ok", Green.WithAlpha(0.5f)},
        {" still red", Red.WithAlpha(0.5f)},
        {" done", base},
    };
    EXPECT_EQ(spans, expected);
}

TEST(MarkupTest, AnEightDigitCodeMultipliesTheAlphaAndExtraClosersAreHarmless)
{
    // 80 in hex is 128, so the first run's alpha is 128/255, about 0.502, of white's 1. The
    // leading [-] has nothing to close and must not disturb the colour that follows.
    const auto spans = Markup::Parse("[-][FF000080]half[-][-]after", Color::white);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].text, "half");
    EXPECT_NEAR(spans[0].color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(spans[1], (TextSpan{"after", Color::white}));
}

TEST(MarkupTest, StyleCodesDrawAsNothingAndKeepTheRunWhole)
{
    EXPECT_EQ(Markup::Parse("[b]bold[/b] and [i]more[/i]", Color::white), (std::vector<TextSpan>{{"bold and more", Color::white}}));
}

}  // namespace
