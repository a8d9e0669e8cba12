/*
 * Checks UnpackSkinBlock on the packed skins. An intact block must yield its theme source byte for
 * byte. Every damaged copy of skin 1 must be refused with empty content and, where the case names
 * one, a specific BlockError. Each Damage case edits its own fresh copy of the block in place
 * before unpacking, so no case affects another. The size helpers read and write the little-endian
 * stated size kept in bytes 6 to 9.
 */
#include "skin_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "skin_test_files.h"

namespace quorvane::skinh {
namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first: 0x01020304 puts 04 in byte 6 and 01 in byte 9.
void SetStatedSize(Bytes& block, std::uint32_t size) {
  for (int i = 0; i < 4; ++i) block[6 + i] = static_cast<unsigned char>(size >> (8 * i));
}

std::uint32_t StatedSize(const Bytes& block) {
  // Widens the top byte to uint32 before shifting it by 24, so a byte of 0x80 or more never lands
  // in the sign bit of an int.
  return block[6] | block[7] << 8 | block[8] << 16 | static_cast<std::uint32_t>(block[9]) << 24;
}

TEST(UnpackSkinBlock, YieldsTheThemeSourceVerbatim) {
  const Bytes block = testing::SkinBlock(1);
  const UnpackedBlock unpacked = UnpackSkinBlock(block.data(), block.size());
  ASSERT_EQ(unpacked.error, BlockError::None) << Describe(unpacked.error);
  EXPECT_EQ(unpacked.content, testing::SkinSource(1));
}

TEST(UnpackSkinBlock, RejectsNullPointerWhateverTheSize) {
  // A null pointer is reported as TooShort even when the size claims 4096 bytes.
  EXPECT_EQ(UnpackSkinBlock(nullptr, 0).error, BlockError::TooShort);
  EXPECT_EQ(UnpackSkinBlock(nullptr, 4096).error, BlockError::TooShort);
}

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  std::optional<BlockError> expected;  // empty: any rejection will do
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedBlockTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedBlockTest, IsRejectedWithoutContent) {
  Bytes block = testing::SkinBlock(1);
  GetParam().apply(block);
  const UnpackedBlock unpacked = UnpackSkinBlock(block.data(), block.size());
  if (GetParam().expected) {
    EXPECT_EQ(unpacked.error, *GetParam().expected) << Describe(unpacked.error);
  } else {
    EXPECT_NE(unpacked.error, BlockError::None);
  }
  // Content must be empty on every failure, whichever stage reported it.
  EXPECT_TRUE(unpacked.content.empty());
}

void FillWithNoise(Bytes& block) {
  // Xorshift generator with a fixed seed, so the noise, and with it the test, is the same on every
  // run. The header and LZMA properties are left intact, so the failure comes from the stream
  // alone.
  std::uint32_t state = 2463534242u;
  for (std::size_t i = kBlockHeaderSize + kLzmaPropsSize; i < block.size(); ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    block[i] = static_cast<unsigned char>(state);
  }
}

// Envelope cases break the header before any decoding: truncation, the magic, separator byte 4,
// format byte 5, and a stated size of zero or above kMaxContentSize.
INSTANTIATE_TEST_SUITE_P(
    Envelope, DamagedBlockTest,
    ::testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }, BlockError::TooShort},
        Damage{"HeaderOnly", [](Bytes& b) { b.resize(kBlockHeaderSize); }, BlockError::TooShort},
        Damage{"PropertiesCut", [](Bytes& b) { b.resize(kBlockHeaderSize + 4); },
               BlockError::TooShort},
        Damage{"WrongMagic", [](Bytes& b) { b[1] = 's'; }, BlockError::BadMagic},
        Damage{"NonZeroSeparator", [](Bytes& b) { b[4] = 1; }, BlockError::BadFormat},
        Damage{"OtherFormat", [](Bytes& b) { b[5] = 2; }, BlockError::BadFormat},
        Damage{"StatedSizeZero", [](Bytes& b) { SetStatedSize(b, 0); }, BlockError::BadStatedSize},
        Damage{"StatedSizeOverOneMiB", [](Bytes& b) { SetStatedSize(b, kMaxContentSize + 1); },
               BlockError::BadStatedSize},
        Damage{"StatedSizeHuge", [](Bytes& b) { SetStatedSize(b, 0xffffffffu); },
               BlockError::BadStatedSize}));

// Stream cases keep a valid header. They make the stated size disagree with the decoded output,
// cut or extend the compressed bytes, or set a properties byte of 225, one past the last value the
// LZMA lc/lp/pb encoding allows. Noise has no fixed expected error, since random bytes can fail in
// more than one way.
INSTANTIATE_TEST_SUITE_P(
    Stream, DamagedBlockTest,
    ::testing::Values(
        Damage{"StatedOneByteMore", [](Bytes& b) { SetStatedSize(b, StatedSize(b) + 1); },
               BlockError::SizeMismatch},
        Damage{"StatedOneByteLess", [](Bytes& b) { SetStatedSize(b, StatedSize(b) - 1); },
               BlockError::SizeMismatch},
        Damage{"StreamCutShort", [](Bytes& b) { b.resize(b.size() - 4); },
               BlockError::TruncatedStream},
        Damage{"StreamMissing", [](Bytes& b) { b.resize(kBlockHeaderSize + kLzmaPropsSize); },
               BlockError::TruncatedStream},
        Damage{"ByteAfterEndMarker", [](Bytes& b) { b.push_back(0); }, BlockError::CorruptStream},
        Damage{"ImpossibleLzmaProperties", [](Bytes& b) { b[kBlockHeaderSize] = 225; },
               BlockError::CorruptStream},
        Damage{"NoiseInsteadOfLzma", FillWithNoise, std::nullopt}));

}  // namespace
}  // namespace quorvane::skinh
