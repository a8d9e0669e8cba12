// Theme text straight into the parser, which LZMA would otherwise hide from
// the fuzzer's mutations. Seeds: the theme sources; dictionary: theme.dict.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "theme_invariants.h"
#include "theme_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane::skinh;
  const ParsedTheme parsed =
      ParseTheme(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed.theme) CheckAcceptedTheme(*parsed.theme);
  return 0;
}
