// A program that has not set up GTK (or has no display) gets a refusal from
// the engine, never a crash.
#include <gtest/gtest.h>

#include "SkinH_EL.h"
#include "skin_test_files.h"

namespace quorvane::skinh {
namespace {

TEST(EngineWithoutDisplay, RefusesSkinsButTakesAeroSetting) {
  const auto block = testing::SkinBlock(1);
  EXPECT_NE(SkinH_AttachRes(block.data(), static_cast<int>(block.size()), "", 0, 0, 0), 0);
  EXPECT_EQ(SkinH_SetAero(1), 0);
  EXPECT_EQ(SkinH_SetAero(0), 0);
  EXPECT_NE(SkinH_AttachRes(nullptr, 0, "", 0, 0, 0), 0);
}

}  // namespace
}  // namespace quorvane::skinh
