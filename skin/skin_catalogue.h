// Applying the embedded skins to the whole program.
#pragma once

#include "interface/system.h"

namespace quorvane::skin {

// number: 1..33.
void ApplySkin(platform::System& system, int number);

// Bound to the loading window's created event; also one per loading step.
void ApplyRandomSkin(platform::System& system);

}  // namespace quorvane::skin
