// Each backend provides the platform of the system it is built for.
#pragma once

#include <memory>

#include "interface/platform.h"

namespace quorvane::platform {

std::unique_ptr<Platform> CreateNativePlatform();

}  // namespace quorvane::platform
