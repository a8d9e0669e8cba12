/*
 * Parses and formats #rrggbb colours and computes WCAG 2 luminance and contrast from them. Parsing
 * reads two hex digits per channel through HexByte. Contrast linearises each channel, weights the
 * channels into a luminance and compares the two luminances.
 */
#include "colour.h"

#include <algorithm>
#include <cmath>

namespace quorvane::skinh {
namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<std::uint8_t> HexByte(char high, char low) {
  const auto h = HexDigit(high);
  const auto l = HexDigit(low);
  if (!h || !l) return std::nullopt;
  // Example: 'f' and 'f' give 15 * 16 + 15 = 255.
  return static_cast<std::uint8_t>(*h * 16 + *l);
}

double LinearChannel(std::uint8_t channel) {
  const double c = channel / 255.0;
  // Linearises an sRGB channel: 255 gives pow(1.0, 2.4) = 1, and 0 gives 0.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::optional<Rgb> ParseHexColour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  const auto red = HexByte(text[1], text[2]);
  const auto green = HexByte(text[3], text[4]);
  const auto blue = HexByte(text[5], text[6]);
  if (!red || !green || !blue) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

std::string HexColour(Rgb colour) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
    text += kDigits[channel >> 4];
    text += kDigits[channel & 0x0f];
  }
  return text;
}

double RelativeLuminance(Rgb colour) {
  return 0.2126 * LinearChannel(colour.red) + 0.7152 * LinearChannel(colour.green) +
         0.0722 * LinearChannel(colour.blue);
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The lighter luminance goes on top, so the order of the arguments does not matter: white and
  // black give (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace quorvane::skinh
