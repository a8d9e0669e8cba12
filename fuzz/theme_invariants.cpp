/*
 * Checks a theme the parser accepted against the limits it promises. The name must be non-empty
 * and within kMaxNameLength, and each listed gradient must be non-empty and within
 * kMaxGradientStops. Each listed radius must lie in 0 to kMaxRadius, and CSS must render for both
 * glass settings. Any failed check aborts through Require.
 */
#include "theme_invariants.h"

#include <cstdlib>

#include "theme_css.h"
#include "theme_parser.h"

namespace quorvane::skinh {
namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckGradient(const Gradient& gradient) {
  Require(!gradient.empty() && gradient.size() <= kMaxGradientStops);
}

void CheckLook(const Look& look) { CheckGradient(look.background); }

void CheckRadius(int radius) { Require(radius >= 0 && radius <= kMaxRadius); }

}  // namespace

void CheckAcceptedTheme(const Theme& t) {
  Require(!t.name.empty() && t.name.size() <= kMaxNameLength);
  CheckGradient(t.window.background);
  CheckGradient(t.message.background);
  CheckGradient(t.progress.trough);
  CheckGradient(t.progress.fill);
  // Of each of these nine looks, only the background gradient is checked.
  for (const Look* look : {&t.title.active, &t.title.backdrop, &t.titleButton.normal,
                           &t.titleButton.hover, &t.titleButton.pressed, &t.button.normal,
                           &t.button.hover, &t.button.pressed, &t.button.disabled}) {
    CheckLook(*look);
  }
  for (const int radius :
       {t.title.radius, t.titleButton.radius, t.button.radius, t.progress.radius}) {
    CheckRadius(radius);
  }
  // Both variants, with glass and without, must render to some CSS text.
  for (const bool glass : {false, true}) Require(!ThemeCss(t, glass).empty());
}

}  // namespace quorvane::skinh
