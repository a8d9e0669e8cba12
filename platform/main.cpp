#include "app/startup.h"
#include "platform/native_platform.h"

int main() {
  const auto platform = quorvane::platform::CreateNativePlatform();
  quorvane::app::RunProgram(*platform);
  return 0;
}
