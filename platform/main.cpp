/*
 * Creates the native platform and system, then hands both to the program to run.
 */
#include "app/startup.h"
#include "platform/native_platform.h"

int main() {
  const auto platform = quorvane::platform::CreateNativePlatform();
  const auto system = quorvane::platform::CreateNativeSystem();
  quorvane::app::RunProgram(*platform, *system);
  return 0;
}
