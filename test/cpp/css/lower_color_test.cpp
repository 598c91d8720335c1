/*
 * Checks that CSS colour text becomes the exact hex and lab() strings expected in a lowered
 * stylesheet. Notations such as oklch() are parsed to a WideColor, which srgb_hex and lab_text
 * then print; lower_colors works on a whole property value and returns a hex fallback next to a
 * lab() form. The tests are mostly tables of literal text and expected output. Input that has no
 * computable colour must come back as an empty optional, not as a guess.
 */
#include "lib/css/lower_color.h"

#include <gtest/gtest.h>

#include "lib/css/srgb_color.h"

namespace vantle::css {
namespace {

// Expected values agree with lightningcss to the last printed digit or one unit of it, except for
// colours far outside sRGB, which follow the CSS Color 4 gamut mapping exactly.
TEST(WideColor, SrgbAndLabForms) {
  struct Case {
    std::string_view function, args, hex, lab;
  };
  // The hex column has to fit sRGB, while the lab() column keeps the colour as given, even when it
  // lies outside. Polar forms are turned into a and b: lch(50% 40 30) gives 40 * cos 30 = 34.641
  // and 40 * sin 30 = 20. Alpha is rounded to eight bits for hex, so 50% is 127.5 and prints as
  // 80, and an alpha of 1 is left out of both forms.
  const Case cases[] = {
      {"oklch", "70% 0.1 200", "#40b1b7", "lab(66.1711% -31.3595 -12.905)"},
      {"oklch", "0.7 0.3 30 / 50%", "#ff584380", "lab(62.2313% 93.982 92.8813 / 0.5)"},
      {"OKLCH", "0.7 0.1 200deg", "#40b1b7", "lab(66.1711% -31.3595 -12.905)"},
      {"oklch", "0.7 0.1 0.5turn", "#4bb3a1", "lab(66.4549% -34.804 -0.270081)"},
      {"oklab", "0.5 0.1 -0.1", "#81459a", "lab(39.812% 36.7595 -35.9469)"},
      {"lab", "50% 40 30", "#bb5846", "lab(50% 40 30)"},
      {"lab", "50 32% 24%", "#bb5846", "lab(50% 40 30)"},  // a and b: 100% is 125
      {"lch", "50% 40 30", "#b25d57", "lab(50% 34.641 20)"},
      {"oklch", "0% 0 0", "#000000", "lab(0% 0 0)"},
      {"oklch", "100% 0 0 / 0", "#ffffff00", "lab(100% 0 0 / 0)"},
      {"oklab", "0% none none / .3", "#0000004d", "lab(0% 0 0 / 0.3)"},
      {"color", "display-p3 0.5 0.4 0.3", "#846549", "lab(45.4249% 10.3148 21.1565)"},
      {"color", "srgb 1 0.5 0", "#ff8000", "lab(67.72% 45.722 74.7917)"},
  };
  for (const Case& c : cases) {
    std::optional<WideColor> color = parse_wide_color(c.function, c.args);
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(color) << c.function << "(" << c.args << ")";
    EXPECT_EQ(srgb_hex(*color), c.hex) << c.function << "(" << c.args << ")";
    EXPECT_EQ(lab_text(*color), c.lab) << c.function << "(" << c.args << ")";
  }
}

TEST(WideColor, RejectsWhatItCannotCompute) {
  struct Case {
    std::string_view function, args;
  };
  // Rows cover values known only in the browser (var(), calc(), relative colours), wrong component
  // counts, units that do not fit, and unknown spaces or functions. The word nan must not slip
  // through as a number.
  const Case cases[] = {
      {"oklch", "70% 0.1 var(--h)"},
      {"oklch", "from red l c h"},
      {"lab", "calc(50%) 1 2"},
      {"lab", "50% 40"},
      {"lab", "50% 40 30 40"},
      {"lab", "50% 40 30 / "},
      {"lab", "50px 40 30"},
      {"oklch", "70% 0.1 200px"},
      {"color", "unknown-space 1 2 3"},
      {"color", ""},
      {"rgb", "1 2 3"},
      {"lab", "nan 1 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_wide_color(c.function, c.args), std::nullopt) << c.args;
}

TEST(WideColor, LowerColorsOverAValue) {
  const auto targets = default_browser_targets();
  // The lab(1 2 3) inside the quoted url() is string content, so both results must carry it
  // unchanged.
  std::optional<ColorFallback> lowered =
      lower_colors("linear-gradient(oklch(70% 0.1 200), lab(50% 40 30)) url(\"lab(1 2 3)\")", targets);
  ASSERT_TRUE(lowered);
  EXPECT_EQ(lowered->fallback, "linear-gradient(#40b1b7, #bb5846) url(\"lab(1 2 3)\")");
  EXPECT_EQ(lowered->modern,
            "linear-gradient(lab(66.1711% -31.3595 -12.905), lab(50% 40 30)) url(\"lab(1 2 3)\")");

  EXPECT_EQ(lower_colors("red", targets), std::nullopt);
  // One colour that cannot be computed gives up the whole value, although the first colour alone
  // could be converted.
  EXPECT_EQ(lower_colors("oklch(70% 0.1 200) oklch(1 0 var(--x))", targets), std::nullopt);
  EXPECT_EQ(lower_colors("oklch(70% 0.1 200)", std::nullopt), std::nullopt);
  // Only Chrome is set here, at a version that reads oklch() itself, so no fallback is wanted.
  BrowserTargets modern;
  modern.chrome = pack_version(111);
  EXPECT_EQ(lower_colors("oklch(70% 0.1 200)", modern), std::nullopt);
  // Conversions met before are kept, but whether the targets need them is asked every time.
  lowered = lower_colors("oklch(70% 0.1 200)", targets);
  ASSERT_TRUE(lowered);
  EXPECT_EQ(lowered->fallback, "#40b1b7");
  EXPECT_EQ(lowered->modern, "lab(66.1711% -31.3595 -12.905)");
  lowered = lower_colors("OKLCH(70% 0.1 200)", targets);
  ASSERT_TRUE(lowered);
  EXPECT_EQ(lowered->modern, "lab(66.1711% -31.3595 -12.905)");
}

// sRGB notations, read as eight-bit channels (as legacy colours are stored), printed back as hex.
TEST(SrgbColor, Notations) {
  struct Case {
    std::string_view text, hex;
  };
  // Short hex doubles each digit, alpha included: #F808 is ff 88 00 88. Hues wrap, so -120deg is
  // 240 degrees, pure blue, and percentages round to the nearest channel value: 50% is 127.5,
  // stored as 128 and printed as 80.
  const Case cases[] = {
      {"#f80", "#ff8800"},
      {"#F808", "#ff880088"},
      {"#12345678", "#12345678"},
      {"rebeccapurple", "#663399"},
      {"AliceBlue", "#f0f8ff"},
      {"transparent", "#00000000"},
      {"rgb(255 128 0)", "#ff8000"},
      {"rgba(255, 128, 0, 0.5)", "#ff800080"},
      {"rgb(100% 50% 0% / 25%)", "#ff800040"},
      {"hsl(120 50% 50%)", "#40bf40"},
      {"hsla(0.5turn, 100%, 25%, 1)", "#008080"},
      {"hsl(-120deg 100% 50%)", "#0000ff"},
  };
  for (const Case& c : cases) {
    std::optional<WideColor> color = parse_srgb_color(c.text);
    ASSERT_TRUE(color) << c.text;
    EXPECT_EQ(srgb_hex(*color), c.hex) << c.text;
  }
  // Keywords that depend on context, hex of the wrong length or digits, substitutions and an
  // unclosed bracket have no fixed sRGB value to return.
  for (std::string_view text : {"currentColor", "canvastext", "#ff", "#ggg", "rgb(var(--r) 0 0)",
                                "rgb(calc(1) 0 0)", "hsl(1 2 3 4 5)", "rgb(1 2 3"}) {
    EXPECT_FALSE(parse_srgb_color(text)) << text;
  }
}

}  // namespace
}  // namespace vantle::css
