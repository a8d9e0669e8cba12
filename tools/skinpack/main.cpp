// skinpack <theme file> <block file>
// Checks a theme source by parsing it the way the engine will, then writes it
// as a skin block (see engine/core/skin_block.h).
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "LzmaEnc.h"
#include "skin_block.h"
#include "theme_parser.h"

namespace {

using quorvane::skinh::kBlockFormat;
using quorvane::skinh::kBlockHeaderSize;
using quorvane::skinh::kBlockMagic;
using quorvane::skinh::kLzmaPropsSize;
using quorvane::skinh::kMaxContentSize;

// Allocation callbacks for the LZMA SDK. The first argument, the allocator itself, is not used.
void* LzmaAlloc(void*, size_t size) { return ::operator new(size); }
void LzmaFree(void*, void* address) { ::operator delete(address); }

std::optional<std::string> ReadWholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates any old file. The result is the stream's state after flushing, so a failed open or
// write gives false.
bool WriteWholeFile(const char* path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Level 9 with a 64 KiB dictionary, the largest fast-bytes value of 273, one thread, and
// reduceSize set to the content length.
CLzmaEncProps SmallestOutputProps(std::size_t contentSize) {
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = 9;
  props.dictSize = 1u << 16;
  props.reduceSize = static_cast<UInt32>(contentSize);
  props.lc = 3;
  props.lp = 0;
  props.pb = 0;  // themes are text: no benefit from position bits
  props.fb = 273;
  props.numThreads = 1;
  return props;
}

// The layout is the magic at the front, byte 4 set to zero, byte 5 holding kBlockFormat, and bytes
// 6 to 9 holding the content size little-endian. For 1000 bytes those are E8 03 00 00. The LZMA
// props follow at kBlockHeaderSize, then the stream. The buffer has half the content size plus 256
// bytes of extra room.
std::optional<std::vector<unsigned char>> PackSkinBlock(const std::string& content) {
  const auto size = static_cast<std::uint32_t>(content.size());
  std::vector<unsigned char> block(kBlockHeaderSize + kLzmaPropsSize + size + size / 2 + 256);
  std::copy(std::begin(kBlockMagic), std::end(kBlockMagic), block.begin());
  block[4] = 0;
  block[5] = kBlockFormat;
  for (int i = 0; i < 4; ++i) block[6 + i] = static_cast<unsigned char>(size >> (8 * i));

  const CLzmaEncProps props = SmallestOutputProps(content.size());
  SizeT propsSize = kLzmaPropsSize;
  ISzAlloc allocator = {LzmaAlloc, LzmaFree};
  // On the way in this is the room left for the stream. On the way out it is the number of bytes
  // written, which the resize below keeps.
  SizeT streamSize = block.size() - kBlockHeaderSize - kLzmaPropsSize;
  const SRes result = LzmaEncode(block.data() + kBlockHeaderSize + kLzmaPropsSize, &streamSize,
                                 reinterpret_cast<const Byte*>(content.data()), content.size(),
                                 &props, block.data() + kBlockHeaderSize, &propsSize,
                                 /*writeEndMark=*/1, nullptr, &allocator, &allocator);
  // Anything but exactly kLzmaPropsSize props bytes would break the fixed layout, so that is
  // refused along with encoder errors.
  if (result != SZ_OK || propsSize != kLzmaPropsSize) return std::nullopt;
  block.resize(kBlockHeaderSize + kLzmaPropsSize + streamSize);
  return block;
}

int Fail(const std::string& message) {
  std::cerr << "skinpack: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: skinpack <theme file> <block file>");
  const char* themePath = argv[1];
  const char* blockPath = argv[2];

  const auto text = ReadWholeFile(themePath);
  if (!text) return Fail(std::string("cannot read ") + themePath);
  // An empty theme or one larger than kMaxContentSize is rejected before parsing.
  if (text->empty() || text->size() > kMaxContentSize) {
    return Fail(std::string(themePath) + ": size must be 1 byte to 1 MiB");
  }
  const auto parsed = quorvane::skinh::ParseTheme(*text);
  if (!parsed.theme) {
    std::cerr << themePath << ':' << parsed.error.line << ": error: " << parsed.error.message
              << '\n';
    return 1;
  }

  const auto block = PackSkinBlock(*text);
  if (!block) return Fail(std::string("LZMA encoder failed on ") + themePath);
  // The block is unpacked with the engine's own reader and compared with the source, so a block
  // that would not read back the same is never written.
  const auto check = quorvane::skinh::UnpackSkinBlock(block->data(), block->size());
  if (check.content != *text)
    return Fail(std::string("packed block does not unpack to ") + themePath);
  // The output file is only written after the parse and the round-trip check have both succeeded.
  if (!WriteWholeFile(blockPath, *block)) return Fail(std::string("cannot write ") + blockPath);
  return 0;
}
