// The 33 shipped skins: well-formed blocks, parseable themes, legible text,
// and CSS that paints without moving the layout.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "colour.h"
#include "skin_block.h"
#include "skin_test_files.h"
#include "theme_css.h"
#include "theme_parser.h"

namespace quorvane::skinh {
namespace {

using testing::kSkinCount;

constexpr double kTextContrast = 4.5;    // WCAG AA, normal text
constexpr double kStatusContrast = 3.0;  // WCAG AA, large text (29px bold)

// Unpacks and parses skin n, throwing with the block or parse message on failure, so a broken skin
// fails the calling test with that reason instead of yielding a partial theme.
Theme LoadTheme(int n) {
  const auto block = testing::SkinBlock(n);
  const UnpackedBlock unpacked = UnpackSkinBlock(block.data(), block.size());
  if (unpacked.error != BlockError::None) throw std::runtime_error(Describe(unpacked.error));
  ParsedTheme parsed = ParseTheme(unpacked.content);
  if (!parsed.theme) throw std::runtime_error(parsed.error.message);
  return *parsed.theme;
}

double WorstContrast(Rgb text, const Gradient& background) {
  // Starts at 21, the highest possible contrast ratio, so the minimum over the stops is what
  // remains; an empty gradient would return 21 and pass.
  double worst = 21.0;
  for (const Rgb stop : background) worst = std::min(worst, ContrastRatio(text, stop));
  return worst;
}

class ShippedSkinTest : public ::testing::TestWithParam<int> {
 protected:
  // Text is checked against every stop of the gradient rather than its average, so it must stay
  // legible wherever the gradient lands.
  void ExpectReadable(const char* what, Rgb text, const Gradient& background, double minimum) {
    EXPECT_GE(WorstContrast(text, background), minimum)
        << what << ": " << HexColour(text) << " on a stop of the background";
  }
};

TEST_P(ShippedSkinTest, EnvelopeStatesTheUnpackedSize) {
  const auto block = testing::SkinBlock(GetParam());
  // Requires some compressed stream after the header and properties before the header bytes are
  // read below.
  ASSERT_GT(block.size(), kBlockHeaderSize + kLzmaPropsSize);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), ".SHE");
  EXPECT_EQ(block[4], 0);
  EXPECT_EQ(block[5], 3);
  // Little-endian: bytes 6 to 9 of 34 12 00 00 give 0x1234, so 4660 bytes.
  const std::uint32_t stated =
      block[6] | block[7] << 8 | block[8] << 16 | static_cast<std::uint32_t>(block[9]) << 24;
  const UnpackedBlock unpacked = UnpackSkinBlock(block.data(), block.size());
  ASSERT_EQ(unpacked.error, BlockError::None) << Describe(unpacked.error);
  EXPECT_EQ(unpacked.content.size(), stated);
  EXPECT_EQ(unpacked.content, testing::SkinSource(GetParam()));
}

TEST_P(ShippedSkinTest, TitleBarTextIsLegible) {
  const Theme t = LoadTheme(GetParam());
  ExpectReadable("active title", t.title.active.text, t.title.active.background, kTextContrast);
  ExpectReadable("backdrop title", t.title.backdrop.text, t.title.backdrop.background,
                 kTextContrast);
  ExpectReadable("title button", t.titleButton.normal.text, t.titleButton.normal.background,
                 kTextContrast);
  ExpectReadable("title button hover", t.titleButton.hover.text, t.titleButton.hover.background,
                 kTextContrast);
  ExpectReadable("title button pressed", t.titleButton.pressed.text,
                 t.titleButton.pressed.background, kTextContrast);
}

TEST_P(ShippedSkinTest, ButtonTextIsLegibleInEveryState) {
  const Theme t = LoadTheme(GetParam());
  ExpectReadable("normal", t.button.normal.text, t.button.normal.background, kTextContrast);
  ExpectReadable("hover", t.button.hover.text, t.button.hover.background, kTextContrast);
  ExpectReadable("pressed", t.button.pressed.text, t.button.pressed.background, kTextContrast);
  ExpectReadable("disabled", t.button.disabled.text, t.button.disabled.background, kTextContrast);
}

TEST_P(ShippedSkinTest, StatusTextReadsOnTroughAndFill) {
  const Theme t = LoadTheme(GetParam());
  ExpectReadable("trough", t.progress.text, t.progress.trough, kStatusContrast);
  ExpectReadable("fill", t.progress.text, t.progress.fill, kStatusContrast);
}

TEST_P(ShippedSkinTest, WindowLabelAndMessageTextIsLegible) {
  const Theme t = LoadTheme(GetParam());
  ExpectReadable("window", t.window.text, t.window.background, kTextContrast);
  // The theme gives labels no background of their own; they sit on the window's, so their text is
  // checked against the window gradient.
  ExpectReadable("label", t.label.text, t.window.background, kTextContrast);
  ExpectReadable("message", t.message.text, t.message.background, kTextContrast);
}

// The backend fixes sizes at a lower priority; any of these in a skin would
// override them and shift the pixel-exact layout.
TEST_P(ShippedSkinTest, CssLeavesSizesAlone) {
  // Matches a sizing property only where a declaration starts, at the start of the text or after
  // ';' or '{', and only when a ':' follows. So "padding-left:" and "border-width:" match, while
  // "border-color:" and "border-radius:" do not, because the optional side and width/style parts
  // must be followed directly by the colon.
  const std::regex sizing(
      R"((^|[;{])\s*(-gtk-outline-radius|min-width|min-height|margin[a-z-]*|padding[a-z-]*|border(-top|-right|-bottom|-left)?(-width|-style)?|font[a-z-]*|outline[a-z-]*)\s*:)");
  // Both the plain and the glass CSS are checked, since ThemeCss takes the flag and may emit
  // different rules for each.
  for (const bool glass : {false, true}) {
    const std::string css = ThemeCss(LoadTheme(GetParam()), glass);
    std::smatch match;
    EXPECT_FALSE(std::regex_search(css, match, sizing)) << "glass " << glass << ": " << match.str();
  }
}

// Range is half-open, so kSkinCount + 1 gives parameters 1 to kSkinCount, named Skin1 onward.
INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedSkinTest, ::testing::Range(1, kSkinCount + 1),
                         [](const auto& test) { return "Skin" + std::to_string(test.param); });

TEST(ShippedSkins, AreThirtyThreeWithDistinctNames) {
  ASSERT_EQ(kSkinCount, 33);
  std::set<std::string> names;
  for (int n = 1; n <= kSkinCount; ++n) {
    // The second member of insert's result is false when the name is already present, which flags
    // the later of two skins sharing it.
    EXPECT_TRUE(names.insert(LoadTheme(n).name).second) << "skin " << n << " reuses a name";
  }
}

// Distinct as a whole and in every stop: no two skins' title bars share a colour.
TEST(ShippedSkins, NoTwoShareATitleBarColour) {
  // Sized kSkinCount + 1 so that skin n uses index n and index 0 stays empty. Each set collapses a
  // colour repeated within one skin, so a skin is only compared with others.
  std::vector<std::set<std::string>> stops(kSkinCount + 1);
  for (int n = 1; n <= kSkinCount; ++n) {
    for (const Rgb stop : LoadTheme(n).title.active.background) stops[n].insert(HexColour(stop));
  }
  for (int a = 1; a <= kSkinCount; ++a) {
    for (int b = a + 1; b <= kSkinCount; ++b) {
      // Each unordered pair is visited once, since b starts after a. A colour of skin a found
      // anywhere in skin b fails, whatever its stop position.
      for (const std::string& colour : stops[a]) {
        EXPECT_EQ(stops[b].count(colour), 0u)
            << "skins " << a << " and " << b << " share " << colour;
      }
    }
  }
}

// Told apart at a glance while the loading window flicks through them: the
// average title-bar colours of any two skins lie well apart.
TEST(ShippedSkins, TitleBarsAreClearlyApart) {
  constexpr double kMinimumDistance = 20.0;  // Euclidean, 0..255 per channel
  // Filled in skin order from index 0, so means[a] belongs to skin a + 1, as the failure message
  // shows.
  std::vector<std::array<double, 3>> means;
  for (int n = 1; n <= kSkinCount; ++n) {
    const Gradient stops = LoadTheme(n).title.active.background;
    std::array<double, 3> mean{};
    for (const Rgb stop : stops) {
      // Dividing each stop before adding sums to the mean: stops #000000 and #ff0000 give red 0 +
      // 127.5 = 127.5.
      mean[0] += stop.red / static_cast<double>(stops.size());
      mean[1] += stop.green / static_cast<double>(stops.size());
      mean[2] += stop.blue / static_cast<double>(stops.size());
    }
    means.push_back(mean);
  }
  for (int a = 0; a < kSkinCount; ++a) {
    for (int b = a + 1; b < kSkinCount; ++b) {
      // Three-argument hypot gives the straight-line RGB distance; means (0,0,0) and (12,16,0) are
      // exactly 20 apart and pass.
      const double distance = std::hypot(means[a][0] - means[b][0], means[a][1] - means[b][1],
                                         means[a][2] - means[b][2]);
      EXPECT_GE(distance, kMinimumDistance) << "skins " << a + 1 << " and " << b + 1;
    }
  }
}

}  // namespace
}  // namespace quorvane::skinh
