// The engine's state for the whole process: which skin is in force, the
// skins prepared so far and whether the Aero look is on. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "painter_contract.h"
#include "theme.h"

namespace quorvane::skinh {

class SkinEngine {
 public:
  // The one engine of this library. Never destroyed: its providers stay
  // attached to the screen until the process ends.
  static SkinEngine& Instance();

  // Puts the skin in force on every window of the default screen. A rejected
  // skin leaves the current one in force.
  AttachResult Attach(const unsigned char* block, std::size_t size);

  // Switches the Aero look and re-applies the current skin.
  void SetAero(bool on);

 private:
  struct ProviderUnref {
    void operator()(GtkCssProvider* provider) const { g_object_unref(provider); }
  };
  using Provider = std::unique_ptr<GtkCssProvider, ProviderUnref>;

  // A skin parsed once and kept, keyed by its block's bytes, so that coming
  // back to it only swaps providers. One provider per Aero setting.
  struct PreparedSkin {
    Theme theme;
    Provider plain;
    Provider glass;
  };

  SkinEngine() = default;
  GtkCssProvider* ProviderFor(PreparedSkin& skin);
  void Show(GdkScreen* screen, GtkCssProvider* provider);

  std::unordered_map<std::string, PreparedSkin> prepared_;
  PreparedSkin* current_ = nullptr;
  GtkCssProvider* shown_ = nullptr;
  GdkScreen* shownOn_ = nullptr;
  bool aero_ = false;
};

}  // namespace quorvane::skinh
