// What must hold for any theme the parser accepts; the fuzzers abort when it
// does not, so libFuzzer reports the input.
#pragma once

#include "theme.h"

namespace quorvane::skinh {

// Checks the theme's ranges, then renders both CSS variants.
void CheckAcceptedTheme(const Theme& theme);

}  // namespace quorvane::skinh
