#include "theme_parser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quorvane::skinh {
namespace {

// Every section once; each edited line below appears exactly once.
constexpr const char* kValidTheme = R"(# a test theme
[skin]
name Test Theme

[palette]
ink     #101010
paper   #fafafa
accent  #2060c0

[window]
background  paper #e0e0e0
text        ink
[label]
text #202020
[title]
background  accent #103070 #081838
border      #000000
text        paper
radius      6
[title:backdrop]
background  #607090
border      #000001
text        #ffffff
[title-button]
background  accent
border      #000002
text        #fffffe
radius      3
[title-button:hover]
background  #3070d0
border      #000003
text        #fffffd
[title-button:pressed]
background  #103060
border      #000004
text        #fffffc
[button]
background  #f0f0f0 #d0d0d0
border      #808080
text        ink
radius      4
[button:hover]
background  #e0f0ff
border      #808081
text        #101011
[button:pressed]
background  #c0d0e0
border      #808082
text        #101012
[button:disabled]
background  #eeeeee
border      #cccccc
text        #666666
[progress]
trough         #202020 #303030
trough-border  #404040
fill           #2060c0
fill-border    #103060
text           #ffffff
radius         2
[message]
background  #fbfbfb
text        #111111
)";

// The table is built before any test runs, so a bad edit stops the program.
std::string Edited(const std::string& find, const std::string& replacement) {
  // Works on a copy and never changes the constant, so every case starts from the same valid text.
  std::string text = kValidTheme;
  const auto at = text.find(find);
  // A second search from just past the first hit catches a target that occurs twice:
  // Edited("text", ...) would throw, because "text" appears in many sections.
  if (at == std::string::npos || text.find(find, at + 1) != std::string::npos) {
    throw std::logic_error("edit target missing or not unique: " + find);
  }
  // replace edits the copy and returns it, so the result is the whole theme with only that span
  // changed.
  return text.replace(at, find.size(), replacement);
}

TEST(ParseTheme, ReadsPaletteNamesLiteralsGradientsAndRadii) {
  const ParsedTheme parsed = ParseTheme(kValidTheme);
  ASSERT_TRUE(parsed.theme) << parsed.error.line << ": " << parsed.error.message;
  const Theme& t = *parsed.theme;
  EXPECT_EQ(t.name, "Test Theme");
  // The title background mixes a palette name with literals: accent resolves to #2060c0 and comes
  // first, followed by the two literal stops, giving three.
  EXPECT_EQ(t.title.active.background,
            (Gradient{{0x20, 0x60, 0xc0}, {0x10, 0x30, 0x70}, {0x08, 0x18, 0x38}}));
  EXPECT_EQ(t.title.active.text, (Rgb{0xfa, 0xfa, 0xfa}));
  EXPECT_EQ(t.title.backdrop.border, (Rgb{0, 0, 1}));
  EXPECT_EQ(t.titleButton.pressed.text, (Rgb{0xff, 0xff, 0xfc}));
  EXPECT_EQ(t.button.hover.text, (Rgb{0x10, 0x10, 0x11}));
  EXPECT_EQ(t.button.disabled.background, (Gradient{{0xee, 0xee, 0xee}}));
  // The first stop comes from the palette name paper, the second from the literal.
  EXPECT_EQ(t.window.background, (Gradient{{0xfa, 0xfa, 0xfa}, {0xe0, 0xe0, 0xe0}}));
  EXPECT_EQ(t.progress.fill, (Gradient{{0x20, 0x60, 0xc0}}));
  EXPECT_EQ(t.progress.troughBorder, (Rgb{0x40, 0x40, 0x40}));
  EXPECT_EQ(t.title.radius, 6);
  EXPECT_EQ(t.titleButton.radius, 3);
  EXPECT_EQ(t.button.radius, 4);
  EXPECT_EQ(t.progress.radius, 2);
  EXPECT_EQ(t.message.text, (Rgb{0x11, 0x11, 0x11}));
}

TEST(ParseTheme, AcceptsWindowsLineEndingsAndIndentation) {
  std::string text;
  for (const char c : std::string(kValidTheme))
    text += c == '\n' ? std::string("  \r\n") : std::string(1, c);
  const ParsedTheme parsed = ParseTheme(text);
  ASSERT_TRUE(parsed.theme) << parsed.error.line << ": " << parsed.error.message;
  EXPECT_EQ(parsed.theme->name, "Test Theme");
}

struct BadTheme {
  const char* name;
  std::string text;
  int line;             // where the error is reported; 0 for the text as a whole
  const char* message;  // part of the reported message
};

void PrintTo(const BadTheme& bad, std::ostream* out) { *out << bad.name; }

class BadThemeTest : public ::testing::TestWithParam<BadTheme> {};

TEST_P(BadThemeTest, IsRejectedAtTheFaultyLine) {
  const ParsedTheme parsed = ParseTheme(GetParam().text);
  ASSERT_FALSE(parsed.theme);
  EXPECT_EQ(parsed.error.line, GetParam().line);
  // Only a substring of the message is compared, so the wording around it can change without
  // breaking these cases.
  EXPECT_NE(parsed.error.message.find(GetParam().message), std::string::npos)
      << parsed.error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BadThemeTest,
    ::testing::Values(
        BadTheme{"UnknownKey", Edited("[label]\n", "glow #ffffff\n[label]\n"), 13,
                 "unknown key 'glow' in [window]"},
        BadTheme{"KeyOfAnotherSection", Edited("[label]\ntext #202020", "[label]\nradius 3"), 14,
                 "unknown key 'radius' in [label]"},
        BadTheme{"RepeatedKey", Edited("radius      6\n", "radius      6\nradius 7\n"), 20,
                 "key 'radius' repeated"},
        BadTheme{"MissingColour", Edited("text        paper\n", ""), 0, "[title] lacks 'text'"},
        BadTheme{"MissingSection",
                 Edited("[message]\nbackground  #fbfbfb\ntext        #111111\n", ""), 0,
                 "[message] lacks 'background'"},
        BadTheme{"KeyBeforeAnySection", "name Early\n" + std::string(kValidTheme), 1,
                 "key outside a section"},
        BadTheme{"EmptyText", "", 0, "[skin] lacks 'name'"}));

INSTANTIATE_TEST_SUITE_P(
    Sections, BadThemeTest,
    ::testing::Values(
        BadTheme{"UnknownSection", Edited("[label]", "[labels]"), 13, "unknown section [labels]"},
        BadTheme{"UnknownState", Edited("[button:disabled]", "[button:focus]"), 50,
                 "unknown section [button:focus]"},
        BadTheme{"RepeatedSection",
                 Edited("[label]\ntext #202020\n", "[label]\ntext #202020\n[label]\n"), 15,
                 "section [label] appears twice"},
        BadTheme{"UnclosedHeader", Edited("[label]", "[label"), 13, "lacks ']'"}));

INSTANTIATE_TEST_SUITE_P(
    Colours, BadThemeTest,
    ::testing::Values(
        BadTheme{"ShortHex", Edited("border      #000000", "border      #00000"), 17,
                 "bad colour '#00000'"},
        BadTheme{"NonHexDigit", Edited("border      #000000", "border      #00000g"), 17,
                 "bad colour '#00000g'"},
        BadTheme{"UnknownName", Edited("text        ink\n[label]", "text        inc\n[label]"), 12,
                 "unknown colour 'inc'"},
        BadTheme{
            "NameBeforePalette",
            Edited("[palette]\nink     #101010\n", "[label]\ntext ink\n[palette]\nink #101010\n"),
            6, "unknown colour 'ink'"},
        BadTheme{"TwoColoursWhereOneBelongs",
                 Edited("border      #808080", "border      #808080 #000000"), 39,
                 "expected one colour"},
        BadTheme{"FiveGradientStops",
                 Edited("accent #103070 #081838", "accent #103070 #081838 #000000 #111111"), 16,
                 "expected 1 to 4 colours"},
        BadTheme{"NoColourAtAll", Edited("fill           #2060c0", "fill"), 57,
                 "expected 1 to 4 colours"},
        BadTheme{"PaletteValueNotHex", Edited("ink     #101010", "ink     ink"), 6,
                 "needs one #rrggbb value"},
        BadTheme{"PaletteNameRedefined", Edited("accent  #2060c0", "ink  #2060c0"), 8,
                 "defined twice"},
        BadTheme{"PaletteNameUpperCase", Edited("accent  #2060c0", "Accent  #2060c0"), 8,
                 "bad palette name 'Accent'"}));

INSTANTIATE_TEST_SUITE_P(
    Values, BadThemeTest,
    ::testing::Values(
        BadTheme{"RadiusTooLarge", Edited("radius      6", "radius      25"), 19, "radius must be"},
        BadTheme{"RadiusNegative", Edited("radius      6", "radius      -1"), 19, "radius must be"},
        BadTheme{"RadiusNotNumber", Edited("radius      6", "radius      6px"), 19,
                 "radius must be"},
        BadTheme{"EmptyName", Edited("name Test Theme", "name"), 3, "name must be"},
        BadTheme{"OverlongName", Edited("Test Theme", std::string(kMaxNameLength + 1, 'n')), 3,
                 "name must be"},
        BadTheme{"ControlCharacter", Edited("Test Theme", std::string("Test\0Theme", 10)), 3,
                 "control character"}));

}  // namespace
}  // namespace quorvane::skinh
