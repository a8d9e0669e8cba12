/*
 * Builds one CSS string from a Theme, with rules for windows and labels, then title bars, buttons
 * and progress bars, each made by Rule from declaration strings. A gradient of several stops
 * becomes a linear-gradient image over its first stop's background colour. In the glass form, a
 * white sheen layer is put in front of the title bar and progress fill gradients.
 */
#include "theme_css.h"

namespace quorvane::skinh {
namespace {

// The hard stops at 50 % end the sheen at half height and leave the lower half transparent.
constexpr const char* kGlassLayer =
    "linear-gradient(rgba(255,255,255,0.6),rgba(255,255,255,0.25) 50%,"
    "rgba(255,255,255,0) 50%)";

// Plain surfaces drop the theme's default shadows and animations: with a
// skin change at every loading step, a fade would smear one skin into the next.
constexpr const char* kPlain =
    "box-shadow:none;text-shadow:none;-gtk-icon-shadow:none;transition:none;";

// Stops are listed evenly without positions: two stops A and B give linear-gradient(A,B), each
// written by HexColour.
std::string GradientImage(const Gradient& stops) {
  std::string image = "linear-gradient(";
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (i > 0) image += ',';
    image += HexColour(stops[i]);
  }
  return image + ')';
}

// The gradient needs at least one stop, since front() gives the background colour. A single stop
// yields no gradient image, so background-image is none, or only the sheen when glass is set.
std::string Background(const Gradient& stops, bool glass) {
  std::string layers;
  if (glass) layers = kGlassLayer;
  // The sheen is listed first, so it is drawn on top of the gradient.
  if (stops.size() > 1) layers += (layers.empty() ? "" : ",") + GradientImage(stops);
  return "background-color:" + HexColour(stops.front()) +
         ";background-image:" + (layers.empty() ? "none" : layers) + ';';
}

std::string Colours(const Look& look, bool glass) {
  return "color:" + HexColour(look.text) + ";border-color:" + HexColour(look.border) + ';' +
         Background(look.background, glass);
}

std::string Radius(int pixels) { return "border-radius:" + std::to_string(pixels) + "px;"; }

std::string Rule(const char* selector, const std::string& declarations) {
  return std::string(selector) + '{' + declarations + "}\n";
}

std::string WindowRules(const Theme& t) {
  return Rule("window.background",
              "color:" + HexColour(t.window.text) + ';' + Background(t.window.background, false)) +
         // GtkLayout's node is a plain "widget"; labels placed on it directly.
         Rule("widget>label", "color:" + HexColour(t.label.text) + ';') +
         Rule("messagedialog,messagedialog .titlebar",
              "color:" + HexColour(t.message.text) + ';' + Background(t.message.background, false));
}

std::string TitleBarRules(const Theme& t, bool glass) {
  // Only the top corners are rounded: a radius of 6 gives border-radius:6px 6px 0 0.
  const std::string top = std::to_string(t.title.radius) + "px ";
  return Rule("headerbar",
              Colours(t.title.active, glass) + "border-radius:" + top + top + "0 0;" + kPlain) +
         Rule("headerbar:backdrop", Colours(t.title.backdrop, glass)) +
         Rule("headerbar button",
              Colours(t.titleButton.normal, false) + Radius(t.titleButton.radius) + kPlain) +
         Rule("headerbar button:hover", Colours(t.titleButton.hover, false)) +
         Rule("headerbar button:active", Colours(t.titleButton.pressed, false));
}

// Plain button selectors are less specific than the headerbar button ones, so title bar buttons
// keep their own looks. The state rules set only colours; radius and kPlain still come from the
// base rule.
std::string ButtonRules(const Theme& t) {
  return Rule("button", Colours(t.button.normal, false) + Radius(t.button.radius) + kPlain) +
         Rule("button:hover", Colours(t.button.hover, false)) +
         Rule("button:active", Colours(t.button.pressed, false)) +
         Rule("button:disabled", Colours(t.button.disabled, false));
}

std::string ProgressRules(const Theme& t, bool glass) {
  const auto& p = t.progress;
  return Rule("progressbar trough", Background(p.trough, false) +
                                        "border-color:" + HexColour(p.troughBorder) + ';' +
                                        Radius(p.radius) + kPlain) +
         Rule("progressbar progress", Background(p.fill, glass) +
                                          "border-color:" + HexColour(p.fillBorder) + ';' +
                                          Radius(p.radius) + kPlain) +
         Rule("overlay>label", "color:" + HexColour(p.text) + ';');
}

}  // namespace

std::string ThemeCss(const Theme& theme, bool glass) {
  return WindowRules(theme) + TitleBarRules(theme, glass) + ButtonRules(theme) +
         ProgressRules(theme, glass);
}

}  // namespace quorvane::skinh
