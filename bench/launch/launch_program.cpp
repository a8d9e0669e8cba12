// The program itself, measuring the work done between the launch sequence's
// pauses; prints the figures when it ends.
#include <algorithm>
#include <cstdio>

#include "app/startup.h"
#include "bench/launch/timing_platform.h"
#include "platform/native_platform.h"

int main() {
  quorvane::bench::TimingPlatform platform(quorvane::platform::CreateNativePlatform());
  const auto system = quorvane::platform::CreateNativeSystem();
  quorvane::app::RunProgram(platform, *system);
  auto work = platform.StepWork();
  if (work.empty()) return 0;
  std::sort(work.begin(), work.end());
  std::printf("step work outside pauses: median %.0f us, p90 %.0f us, max %.0f us over %zu steps\n",
              work[work.size() / 2], work[work.size() * 9 / 10], work.back(), work.size());
  return 0;
}
