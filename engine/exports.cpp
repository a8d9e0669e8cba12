// The library's only entry points; see SkinH_EL.h.
#include <cstddef>

#include "SkinH_EL.h"
#include "skin_engine.h"  // the painter's engine state

using quorvane::skinh::SkinEngine;

extern "C" SKINH_EXPORT int SKINH_CALL SkinH_SetAero(int enable) {
  SkinEngine::Instance().SetAero(enable != 0);
  return 0;
}

extern "C" SKINH_EXPORT int SKINH_CALL SkinH_AttachRes(const unsigned char* skin, int size,
                                                       const char*, int, int, int) {
  if (skin == nullptr || size <= 0) return SkinEngine::kRejected;
  return SkinEngine::Instance().Attach(skin, static_cast<std::size_t>(size));
}
