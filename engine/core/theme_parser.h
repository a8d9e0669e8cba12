// Reads a theme from its text form:
//
//   # a comment line
//   [skin]
//   name Jade Harbour
//
//   [palette]
//   jade  #2a7f6f
//   deep  #16302b
//
//   [title]
//   background  jade deep
//   ...
//
// Lines are "[section]" headers or "key value..." pairs; '#' starts a comment
// only at the beginning of a line, since colours are written #rrggbb.
// [palette] names colours for later lines; anywhere a colour is expected,
// either such a name or a literal #rrggbb may stand. A background lists one
// to four colours: a vertical gradient from top to bottom. Radii are whole
// pixels, 0 to 24. Every section below and every key in it is required;
// unknown or repeated sections and keys are errors.
//
//   [skin]               name
//   [window]             background text
//   [label]              text
//   [title]              background border text radius
//   [title:backdrop]     background border text
//   [title-button]       background border text radius
//   [title-button:hover], [title-button:pressed]
//                        background border text
//   [button]             background border text radius
//   [button:hover], [button:pressed], [button:disabled]
//                        background border text
//   [progress]           trough trough-border fill fill-border text radius
//   [message]            background text
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "theme.h"

namespace quorvane::skinh {

inline constexpr int kMaxGradientStops = 4;
inline constexpr int kMaxRadius = 24;
inline constexpr std::size_t kMaxNameLength = 48;

struct ThemeError {
  int line = 0;  // 1-based; 0 when the error concerns the text as a whole
  std::string message;
};

struct ParsedTheme {
  std::optional<Theme> theme;
  ThemeError error;  // meaningful when theme is empty
};

ParsedTheme ParseTheme(std::string_view text);

}  // namespace quorvane::skinh
