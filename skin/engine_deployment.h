// Puts the skin engine library next to the program and reaches its calls.
#pragma once

#include <string>

#include "engine/SkinH_EL.h"
#include "interface/system.h"

namespace quorvane::skin {

inline constexpr char kEngineFileName[] = "SkinH_EL.dll";

std::string EnginePath(platform::System& system);

// Writes the embedded engine, hidden, when no file is at the engine path. An
// existing file is used as it is.
void EnsureSkinEngine(platform::System& system);

// Once at start-up: engine in place, glass look on.
void PrepareSkinEngine(platform::System& system);

// The engine's calls, loaded on first use; null when the engine is unusable,
// in which case the program runs on unskinned.
SkinH_SetAeroFn EngineSetAero(platform::System& system);
SkinH_AttachResFn EngineAttachRes(platform::System& system);

}  // namespace quorvane::skin
