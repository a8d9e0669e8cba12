// What each painter (engine/gtk, engine/win32) gives the library's two
// exports, which are the same for every painter:
//
//   class SkinEngine {
//    public:
//     static SkinEngine& Instance();   // one per process, never destroyed
//     AttachResult Attach(const unsigned char* block, std::size_t size);
//     void SetAero(bool on);
//   };
//
// Attach parses a skin block and puts it in force on every window of the
// program; a block it rejects leaves the skin in force unchanged. SetAero
// switches the Aero look and applies the skin in force again. Both are
// called from the program's window thread only. exports.cpp checks the
// signatures at compile time.
#pragma once

namespace quorvane::skinh {

// SkinH_AttachRes returns these codes.
enum class AttachResult : int {
  Applied = 0,
  Rejected = 1,  // no block, or not a skin
  NoScreen = 2,  // nothing to style yet: the toolkit has no display
};

}  // namespace quorvane::skinh
