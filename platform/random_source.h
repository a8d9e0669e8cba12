// Uniform draws for the backends, seeded by the system.
#pragma once

#include <random>

namespace quorvane::platform {

class RandomSource {
 public:
  RandomSource() : engine_(std::random_device{}()) {}

  // Both ends included.
  int InRange(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

 private:
  std::mt19937 engine_;
};

}  // namespace quorvane::platform
