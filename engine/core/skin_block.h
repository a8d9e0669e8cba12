// A skin block, as handed to SkinH_AttachRes and embedded in the program:
//
//   offset  size  content
//   0       4     ".SHE"
//   4       1     0
//   5       1     3 (format)
//   6       4     unpacked content size, 32-bit little-endian (1 .. 1 MiB)
//   10      5     LZMA properties (lc/lp/pb byte, then dictionary size LE)
//   15      ...   raw LZMA stream, closed by the LZMA end marker
//
// The content is a theme in text form (see theme_parser.h). The end marker
// lets the decoder tell a short or overlong stream from one that matches the
// stated size exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane::skinh {

inline constexpr unsigned char kBlockMagic[4] = {'.', 'S', 'H', 'E'};
inline constexpr unsigned char kBlockFormat = 3;
inline constexpr std::size_t kBlockHeaderSize = 10;
inline constexpr std::size_t kLzmaPropsSize = 5;
inline constexpr std::uint32_t kMaxContentSize = 1u << 20;

enum class BlockError {
  None,
  TooShort,         // shorter than header and LZMA properties
  BadMagic,         // does not start with ".SHE"
  BadFormat,        // zero byte or format byte wrong
  BadStatedSize,    // stated content size is 0 or above kMaxContentSize
  CorruptStream,    // LZMA properties or data invalid, or bytes after the end marker
  TruncatedStream,  // input ends before the end marker
  SizeMismatch,     // the stream holds more or fewer bytes than stated
};

struct UnpackedBlock {
  BlockError error = BlockError::None;
  std::string content;  // empty unless error is None
};

UnpackedBlock UnpackSkinBlock(const unsigned char* data, std::size_t size);

const char* Describe(BlockError error);

}  // namespace quorvane::skinh
