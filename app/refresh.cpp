/*
 * Reloads the built-in game address into 超文本浏览框1 and refuses every wheel turn on it.
 */
#include "app/refresh.h"

#include "app/build_values.h"

namespace quorvane::app {

void RefreshGamePage(platform::Platform& platform) {
  platform.SetBrowserAddress(platform::ControlId::超文本浏览框1, GamePageAddress());
}

bool CancelWheel() { return false; }

}  // namespace quorvane::app
