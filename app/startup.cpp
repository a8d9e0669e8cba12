#include "app/startup.h"

#include "app/layouts.h"
#include "app/texts.h"
#include "skin/engine_deployment.h"

namespace quorvane::app {

using platform::ControlId;
using platform::WindowId;

void RunProgram(platform::Platform& platform, platform::System& system) {
  // A second start hands over to the copy already running: two games would
  // play twice the sound, fight over F5 and over the saves.
  switch (platform.ClaimOnlyInstance()) {
    case platform::InstanceClaim::Claimed:
      platform.RunStartupWindow(MainWindowLayout(platform, system));
      return;
    case platform::InstanceClaim::RunningHere:
      platform.BringRunningInstanceForward();
      return;
    // Ending without a word would look as if the start had failed.
    case platform::InstanceClaim::RunningElsewhere:
      platform.ShowMessageBox(kOpenOnAnotherScreenText, kReminderTitle);
      return;
    case platform::InstanceClaim::StillClosing:
      platform.ShowMessageBox(kStillClosingText, kReminderTitle);
      return;
  }
}

void OnMainWindowCreated(platform::Platform& platform, platform::System& system) {
  platform.OpenWindow(LoadingWindowLayout(platform, system));
  skin::PrepareSkinEngine(system);
  platform.RegisterHotKey(ControlId::标签1, 0, kVirtualKeyF5);
}

}  // namespace quorvane::app
