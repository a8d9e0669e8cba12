#include "app/startup.h"

#include "app/layouts.h"
#include "skin/engine_deployment.h"

namespace quorvane::app {

using platform::ControlId;
using platform::WindowId;

void RunProgram(platform::Platform& platform) {
  // A second start hands over to the copy already running: two games would
  // play twice the sound and fight over F5.
  if (!platform.ClaimOnlyInstance()) {
    platform.BringRunningInstanceForward();
    return;
  }
  platform.RunStartupWindow(MainWindowLayout(platform));
}

void OnMainWindowCreated(platform::Platform& platform) {
  platform.OpenWindow(LoadingWindowLayout(platform));
  skin::PrepareSkinEngine(platform);
  const auto owner = platform.Handle(WindowId::Main);
  const auto target = platform.Handle(ControlId::标签1);
  platform.RegisterHotKey(owner, target, 0, kVirtualKeyF5);
}

}  // namespace quorvane::app
