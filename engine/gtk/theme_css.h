// Turns a theme into GTK 3 CSS for generic widget nodes. It sets only
// colours, gradients, borders' colours and corner radii: the backend's own
// CSS fixes every size, and a skin must never move a pixel of the layout.
#pragma once

#include <string>

#include "theme.h"

namespace quorvane::skinh {

// glass: the Aero look, a white sheen over the upper half of title bars and
// the progress fill.
std::string ThemeCss(const Theme& theme, bool glass);

}  // namespace quorvane::skinh
