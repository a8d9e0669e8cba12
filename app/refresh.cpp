#include "app/refresh.h"

#include "app/build_values.h"

namespace quorvane::app {

void RefreshGamePage(platform::Platform& platform, int /*hotKeyId*/, int /*keys*/) {
  platform.SetBrowserAddress(platform::ControlId::超文本浏览框1, GamePageAddress());
}

bool CancelWheel(int /*delta*/, int /*position*/) { return false; }

}  // namespace quorvane::app
