// Reads the packed skins and their theme sources for the engine's tests.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "skin_files.h"

namespace quorvane::skinh::testing {

inline constexpr int kSkinCount = static_cast<int>(std::size(kSkinBlockFiles));

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Skin n (1-based), packed.
inline std::vector<unsigned char> SkinBlock(int n) {
  const std::string text = ReadFileText(kSkinBlockFiles[n - 1]);
  return std::vector<unsigned char>(text.begin(), text.end());
}

inline std::string SkinSource(int n) { return ReadFileText(kSkinThemeFiles[n - 1]); }

}  // namespace quorvane::skinh::testing
