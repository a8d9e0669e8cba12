// Whole skin blocks, as SkinH_AttachRes receives them. Seeds: the packed skins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "skin_block.h"
#include "theme_invariants.h"
#include "theme_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane::skinh;
  const UnpackedBlock block = UnpackSkinBlock(data, size);
  // A rejected block must come back with no content; content left beside an error aborts, so
  // libFuzzer reports the input.
  if (block.error != BlockError::None) {
    if (!block.content.empty()) std::abort();
    return 0;
  }
  // The content length the accepted block's header states, read little-endian from bytes 6 to 9;
  // the unpacked content must be exactly that long.
  const std::uint32_t stated =
      data[6] | data[7] << 8 | data[8] << 16 | static_cast<std::uint32_t>(data[9]) << 24;
  if (block.content.size() != stated) std::abort();
  const ParsedTheme parsed = ParseTheme(block.content);
  if (parsed.theme) CheckAcceptedTheme(*parsed.theme);
  return 0;
}
