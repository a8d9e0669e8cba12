// Each backend provides the platform of the system it is built for, and the
// system itself.
#pragma once

#include <memory>

#include "interface/platform.h"
#include "interface/system.h"

namespace quorvane::platform {

std::unique_ptr<Platform> CreateNativePlatform();
std::unique_ptr<System> CreateNativeSystem();

}  // namespace quorvane::platform
