/*
 * Checks a skin block's header and decodes its LZMA stream into exactly the stated number of
 * bytes. UnpackSkinBlock sizes the content from the header before calling Decode, which takes the
 * expected size from content.size(). Any error leaves the content empty.
 */
#include "skin_block.h"

#include <cstdlib>
#include <cstring>

#include "LzmaDec.h"

namespace quorvane::skinh {
namespace {

// These adapters give the LZMA decoder malloc and free and ignore the allocator argument.
void* LzmaAlloc(void*, size_t size) { return std::malloc(size); }
void LzmaFree(void*, void* address) { std::free(address); }

std::uint32_t ReadLittleEndian32(const unsigned char* bytes) {
  // Example: the bytes 00 10 00 00 read as 0x1000 = 4096.
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

BlockError CheckHeader(const unsigned char* data, std::size_t size) {
  // At least 15 bytes are required, so the caller's size minus header and properties cannot wrap
  // around.
  if (data == nullptr || size < kBlockHeaderSize + kLzmaPropsSize) return BlockError::TooShort;
  if (std::memcmp(data, kBlockMagic, sizeof kBlockMagic) != 0) return BlockError::BadMagic;
  if (data[4] != 0 || data[5] != kBlockFormat) return BlockError::BadFormat;
  const std::uint32_t stated = ReadLittleEndian32(data + 6);
  if (stated == 0 || stated > kMaxContentSize) return BlockError::BadStatedSize;
  return BlockError::None;
}

BlockError Decode(const unsigned char* props, const unsigned char* stream, std::size_t streamSize,
                  std::string& content) {
  // One spare byte: a stream longer than stated then fills it instead of
  // stopping silently at the stated size.
  const std::size_t stated = content.size();
  content.resize(stated + 1);
  SizeT produced = content.size();
  SizeT consumed = streamSize;
  ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
  ISzAlloc allocator = {LzmaAlloc, LzmaFree};
  // LZMA_FINISH_ANY lets the decoder stop when the buffer is full instead of failing, so the
  // checks below can tell each outcome apart.
  const SRes result =
      LzmaDecode(reinterpret_cast<Byte*>(content.data()), &produced, stream, &consumed, props,
                 kLzmaPropsSize, LZMA_FINISH_ANY, &status, &allocator);
  if (result == SZ_ERROR_INPUT_EOF || status == LZMA_STATUS_NEEDS_MORE_INPUT) {
    return BlockError::TruncatedStream;
  }
  if (result != SZ_OK) return BlockError::CorruptStream;
  // An overlong stream fills the spare byte without reaching the end marker, so it lands here. An
  // end marker that comes before the stated size lands on the next check.
  if (status != LZMA_STATUS_FINISHED_WITH_MARK) return BlockError::SizeMismatch;
  if (produced != stated) return BlockError::SizeMismatch;
  // Bytes left over after the end marker count as corruption.
  if (consumed != streamSize) return BlockError::CorruptStream;
  content.resize(stated);
  return BlockError::None;
}

}  // namespace

UnpackedBlock UnpackSkinBlock(const unsigned char* data, std::size_t size) {
  UnpackedBlock block;
  block.error = CheckHeader(data, size);
  if (block.error != BlockError::None) return block;
  block.content.resize(ReadLittleEndian32(data + 6));
  const unsigned char* props = data + kBlockHeaderSize;
  const unsigned char* stream = props + kLzmaPropsSize;
  block.error = Decode(props, stream, size - kBlockHeaderSize - kLzmaPropsSize, block.content);
  // Keeps the header's rule that content is empty unless error is None.
  if (block.error != BlockError::None) block.content.clear();
  return block;
}

const char* Describe(BlockError error) {
  switch (error) {
    case BlockError::None:
      return "valid";
    case BlockError::TooShort:
      return "shorter than its header";
    case BlockError::BadMagic:
      return "not a skin block";
    case BlockError::BadFormat:
      return "unsupported format";
    case BlockError::BadStatedSize:
      return "stated size out of range";
    case BlockError::CorruptStream:
      return "corrupt LZMA stream";
    case BlockError::TruncatedStream:
      return "LZMA stream cut short";
    case BlockError::SizeMismatch:
      return "unpacked size differs from the stated size";
  }
  // Reached only for a value outside the enumerators.
  return "unknown error";
}

}  // namespace quorvane::skinh
