// Constant byte blocks embedded in the program at build time.
#pragma once

#include <array>
#include <cstddef>

namespace quorvane::resources {

struct ByteBlock {
  const unsigned char* data;
  std::size_t size;
};

inline constexpr int kSkinCount = 33;

// The complete file of the skin engine library.
extern const ByteBlock EngineImage;
// The Linux program's web view module, loaded from memory.
extern const ByteBlock WebViewModuleImage;
// The game view's page for a portal that cannot be reached (HTML, UTF-8).
extern const ByteBlock PortalDownPage;
// Skin number n (1..33) is SkinCatalogue[n - 1].
extern const std::array<ByteBlock, kSkinCount> SkinCatalogue;

}  // namespace quorvane::resources
