/*
 * Applies skins under GTK by turning each block into a Theme, the Theme into CSS, and the CSS into
 * a GtkCssProvider that is added to the default screen at user priority. Parsed skins are cached
 * by their bytes, each with one lazily built provider per Aero setting, so changing skin or Aero
 * setting only swaps which provider is attached. Show keeps track of the single attached provider
 * and its screen, removing it before another goes on. current_ points into the cache, which is
 * never erased and whose elements unordered_map keeps in place.
 */
#include "skin_engine.h"

#include <optional>

#include "skin_block.h"
#include "theme_css.h"
#include "theme_parser.h"

namespace quorvane::skinh {
namespace {

std::optional<Theme> ReadSkin(const unsigned char* block, std::size_t size) {
  const UnpackedBlock unpacked = UnpackSkinBlock(block, size);
  if (unpacked.error != BlockError::None) return std::nullopt;
  return ParseTheme(unpacked.content).theme;
}

GtkCssProvider* LoadProvider(const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  GError* error = nullptr;
  if (!gtk_css_provider_load_from_data(provider, css.data(), static_cast<gssize>(css.size()),
                                       &error)) {
    g_warning("SkinH_EL: skin style rejected: %s", error->message);
    g_error_free(error);
    g_object_unref(provider);
    return nullptr;
  }
  return provider;
}

}  // namespace

SkinEngine& SkinEngine::Instance() {
  static SkinEngine* const engine = new SkinEngine();
  return *engine;
}

AttachResult SkinEngine::Attach(const unsigned char* block, std::size_t size) {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return AttachResult::NoScreen;

  // The whole block is the key: the same bytes reuse the parsed theme and its providers without
  // parsing again.
  std::string key(reinterpret_cast<const char*>(block), size);
  auto found = prepared_.find(key);
  if (found == prepared_.end()) {
    std::optional<Theme> theme = ReadSkin(block, size);
    if (!theme) return AttachResult::Rejected;
    found = prepared_.emplace(std::move(key), PreparedSkin{std::move(*theme), {}, {}}).first;
  }
  GtkCssProvider* provider = ProviderFor(found->second);
  if (provider == nullptr) return AttachResult::Rejected;
  Show(screen, provider);
  current_ = &found->second;
  return AttachResult::Applied;
}

void SkinEngine::SetAero(bool on) {
  aero_ = on;
  GdkScreen* screen = gdk_screen_get_default();
  if (current_ == nullptr || screen == nullptr) return;
  if (GtkCssProvider* provider = ProviderFor(*current_)) Show(screen, provider);
}

GtkCssProvider* SkinEngine::ProviderFor(PreparedSkin& skin) {
  Provider& slot = aero_ ? skin.glass : skin.plain;
  // A provider that fails to load leaves the slot empty, so a later call builds the CSS and tries
  // again.
  if (!slot) slot.reset(LoadProvider(ThemeCss(skin.theme, aero_)));
  return slot.get();
}

void SkinEngine::Show(GdkScreen* screen, GtkCssProvider* provider) {
  if (provider == shown_ && screen == shownOn_) return;
  if (shown_ != nullptr) {
    gtk_style_context_remove_provider_for_screen(shownOn_, GTK_STYLE_PROVIDER(shown_));
  }
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_USER);
  shown_ = provider;
  shownOn_ = screen;
}

}  // namespace quorvane::skinh
