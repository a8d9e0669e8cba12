// Scroll events as the program's wheel handler knows them from Windows: a
// signed delta in 120ths of a notch, positive away from the user, and the
// pointer's screen position packed as two 16-bit words, x low and y high.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace quorvane::decisions {

inline constexpr int kWheelDelta = 120;

// notchesDown: how far the wheel turned toward the user, in notches (a
// smooth-scrolling device gives fractions). Nothing for a turn that does not
// move vertically; the slightest vertical move still counts as one unit.
inline std::optional<int> WheelDelta(double notchesDown) {
  if (notchesDown == 0.0 || std::isnan(notchesDown)) return std::nullopt;
  const long delta = std::lround(-notchesDown * kWheelDelta);
  if (delta == 0) return notchesDown > 0 ? -1 : 1;
  return static_cast<int>(delta);
}

// Each coordinate keeps its low 16 bits, as in a Windows message: a pointer
// left of the screen stays out of the y half.
inline int PackScreenPosition(int x, int y) {
  const auto packed = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                      static_cast<std::uint16_t>(x);
  return static_cast<int>(packed);
}

}  // namespace quorvane::decisions
