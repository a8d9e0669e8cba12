// A program that has not set up GTK (or has no display) gets a refusal from
// the engine, never a crash, and can tell why: a sound skin finds no screen
// to style, a missing one is refused as such.
#include <gtest/gtest.h>

#include "SkinH_EL.h"
#include "painter_contract.h"
#include "skin_test_files.h"

namespace quorvane::skinh {
namespace {

constexpr int kNoScreen = static_cast<int>(AttachResult::NoScreen);
constexpr int kRejected = static_cast<int>(AttachResult::Rejected);

TEST(EngineWithoutDisplay, FindsNoScreenForASkinRefusesNoSkinAndTakesTheAeroSetting) {
  const auto block = testing::SkinBlock(1);
  EXPECT_EQ(SkinH_AttachRes(block.data(), static_cast<int>(block.size()), "", 0, 0, 0), kNoScreen);
  EXPECT_EQ(SkinH_AttachRes(nullptr, 0, "", 0, 0, 0), kRejected);
  EXPECT_EQ(SkinH_SetAero(1), 0);
  EXPECT_EQ(SkinH_SetAero(0), 0);
}

}  // namespace
}  // namespace quorvane::skinh
