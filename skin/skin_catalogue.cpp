#include "skin/skin_catalogue.h"

#include <vector>

#include "resources/resources.h"
#include "skin/engine_deployment.h"

namespace quorvane::skin {

void ApplySkin(platform::System& system, int number) {
  EnsureSkinEngine(system);
  const auto& block = resources::SkinCatalogue.at(static_cast<std::size_t>(number - 1));
  // The engine gets its own copy, which lives only for the one call.
  const std::vector<unsigned char> buffer(block.data, block.data + block.size);
  if (const auto attach = EngineAttachRes(system)) {
    attach(buffer.data(), static_cast<int>(buffer.size()), "", 0, 0, 0);
  }
}

void ApplyRandomSkin(platform::System& system) {
  ApplySkin(system, system.RandomInRange(1, resources::kSkinCount));
}

}  // namespace quorvane::skin
