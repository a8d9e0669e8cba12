// Applying the embedded skins to the whole program.
#pragma once

#include "interface/platform.h"

namespace quorvane::skin {

// number: 1..33.
void ApplySkin(platform::Platform& platform, int number);

// Bound to the loading window's created event; also one per loading step.
void ApplyRandomSkin(platform::Platform& platform);

}  // namespace quorvane::skin
