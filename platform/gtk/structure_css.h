// Sizes that keep every window pixel-exact whatever skin is attached: no
// shadows or margins around client-side decorations, and a bar that fills its
// control. Skins only colour. The skin engine's tests install the same.
#pragma once

namespace quorvane::platform::gtk {

inline constexpr char kStructureCss[] = R"css(
decoration, window decoration, window.csd decoration {
  box-shadow: none; margin: 0; border: none; padding: 0; border-radius: 0;
}
window.csd, window.csd > .titlebar, headerbar { border-radius: 0; }
progressbar trough { border-width: 0; padding: 0; margin: 0; }
progressbar progress { border-width: 0; margin: 0; }
)css";

}  // namespace quorvane::platform::gtk
