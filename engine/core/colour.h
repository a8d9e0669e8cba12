// Colours as skins state them (#rrggbb) and the WCAG 2 contrast ratio used to
// keep skinned text legible.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::skinh {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;

  friend bool operator==(Rgb a, Rgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
  friend bool operator!=(Rgb a, Rgb b) { return !(a == b); }
};

// Accepts exactly "#rrggbb" (either letter case).
std::optional<Rgb> ParseHexColour(std::string_view text);

// "#rrggbb" in lower case.
std::string HexColour(Rgb colour);

// WCAG 2 relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(Rgb colour);

// WCAG 2 contrast ratio, 1 (same luminance) to 21 (black on white); symmetric.
double ContrastRatio(Rgb a, Rgb b);

}  // namespace quorvane::skinh
