// The library's only entry points; see SkinH_EL.h.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "SkinH_EL.h"
#include "painter_contract.h"
#include "skin_engine.h"  // the painter's engine state

using quorvane::skinh::AttachResult;
using quorvane::skinh::SkinEngine;

// These asserts compile only if the painter's engine matches painter_contract.h: Instance hands
// back a reference, Attach takes bytes and a size and answers an AttachResult, and SetAero takes a
// bool and returns nothing.
static_assert(std::is_same_v<decltype(SkinEngine::Instance()), SkinEngine&>,
              "a painter has one engine per process");
static_assert(std::is_same_v<decltype(std::declval<SkinEngine&>().Attach(
                                 std::declval<const unsigned char*>(), std::size_t{})),
                             AttachResult>,
              "a painter's Attach answers with the library's codes");
static_assert(std::is_same_v<decltype(std::declval<SkinEngine&>().SetAero(true)), void>,
              "a painter's SetAero takes the switch");

// Any nonzero int turns the Aero look on, and the call always answers 0.
extern "C" SKINH_EXPORT int SKINH_CALL SkinH_SetAero(int enable) {
  SkinEngine::Instance().SetAero(enable != 0);
  return 0;
}

extern "C" SKINH_EXPORT int SKINH_CALL SkinH_AttachRes(const unsigned char* skin, int size,
                                                       const char*, int, int, int) {
  // Checked before the cast, so a negative size cannot become a huge size_t; the string and the
  // three trailing ints are ignored.
  if (skin == nullptr || size <= 0) return static_cast<int>(AttachResult::Rejected);
  return static_cast<int>(SkinEngine::Instance().Attach(skin, static_cast<std::size_t>(size)));
}
