// The GTK painter seen from outside: attach skins through the exported calls
// and read back what GTK computes and draws. Needs a display (run under
// xvfb-run). The engine keeps its skin for the whole process, so every test
// attaches what it needs first.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "SkinH_EL.h"
#include "platform/gtk/structure_css.h"
#include "skin_block.h"
#include "skin_test_files.h"
#include "theme_parser.h"

namespace quorvane::skinh {
namespace {

using Bytes = std::vector<unsigned char>;

// The two skins must look different, since the switching test expects their snapshots to differ.
constexpr int kSkinA = 4;  // light, jade and gold
constexpr int kSkinB = 2;  // dark, ember

// Returns the engine's status; the tests treat 0 as accepted and any other value as rejected.
int Attach(const Bytes& block) {
  return SkinH_AttachRes(block.data(), static_cast<int>(block.size()), "", 0, 0, 0);
}

// Expected colours come from parsing the same embedded block here, not from asking the engine. The
// block is assumed to parse into a theme.
Theme ThemeOf(int n) {
  const Bytes block = testing::SkinBlock(n);
  return *ParseTheme(UnpackSkinBlock(block.data(), block.size()).content).theme;
}

// Runs every pending GTK event, so that restyling after an attach or a state change has taken
// effect before anything is read.
void SettleStyles() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// Reads the property for the widget's current state flags. Each 0..1 channel is scaled and
// rounded, e.g. 0.5 → lround(127.5) = 128. The boxed colour GTK hands back is freed here.
Rgb StyleColour(GtkWidget* widget, const char* property) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  GdkRGBA* rgba = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), property, &rgba, nullptr);
  const auto channel = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
  const Rgb colour{channel(rgba->red), channel(rgba->green), channel(rgba->blue)};
  gdk_rgba_free(rgba);
  return colour;
}

class Snapshot {
 public:
  // Draws the widget into an RGB24 image the size of its allocation and keeps the pixels row by
  // row, so two renders can be compared or sampled.
  explicit Snapshot(GtkWidget* widget)
      : width_(gtk_widget_get_allocated_width(widget)),
        height_(gtk_widget_get_allocated_height(widget)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    // Flushes pending drawing before the raw bytes are read.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height_; ++y) {
      // Rows are copied one at a time because the stride can be wider than width × 4 bytes. The
      // padding is left out.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      pixels_.insert(pixels_.end(), row, row + width_);
    }
    cairo_surface_destroy(surface);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  // In RGB24 the top byte of each pixel is unused, so it is masked off before comparing.
  std::uint32_t At(int x, int y) const { return pixels_[y * width_ + x] & 0xffffff; }
  // Compares the pixel data only.
  bool operator==(const Snapshot& other) const { return pixels_ == other.pixels_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

// The shapes the program builds: a header bar with a title and a button, a
// 56px progress bar with a status label laid over it, a push button, a plain
// label in a layout.
struct Widgets {
  GtkWidget* window;
  GtkWidget* headerBar;
  GtkWidget* title;
  GtkWidget* titleButton;
  GtkWidget* progress;
  GtkWidget* status;
  GtkWidget* button;
  GtkWidget* label;
};

// An offscreen window lets GTK allocate and draw the widgets without a mapped window on screen.
// Styles are settled before the handles are returned.
Widgets BuildWidgets() {
  Widgets w{};
  w.window = gtk_offscreen_window_new();
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_container_add(GTK_CONTAINER(w.window), column);

  w.headerBar = gtk_header_bar_new();
  w.title = gtk_label_new("Title");
  gtk_header_bar_set_custom_title(GTK_HEADER_BAR(w.headerBar), w.title);
  w.titleButton = gtk_button_new_with_label("x");
  gtk_header_bar_pack_end(GTK_HEADER_BAR(w.headerBar), w.titleButton);
  gtk_box_pack_start(GTK_BOX(column), w.headerBar, FALSE, FALSE, 0);

  GtkWidget* overlay = gtk_overlay_new();
  w.progress = gtk_progress_bar_new();
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(w.progress), 0.5);
  gtk_container_add(GTK_CONTAINER(overlay), w.progress);
  w.status = gtk_label_new("Loading");
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), w.status);
  // 56px tall, matching the bar height that main sets, so the bar fills the overlay.
  gtk_widget_set_size_request(overlay, 544, 56);
  gtk_box_pack_start(GTK_BOX(column), overlay, FALSE, FALSE, 0);

  w.button = gtk_button_new_with_label("Start");
  gtk_widget_set_size_request(w.button, 128, 32);
  gtk_box_pack_start(GTK_BOX(column), w.button, FALSE, FALSE, 0);

  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_size_request(layout, 544, 24);
  w.label = gtk_label_new("label");
  gtk_layout_put(GTK_LAYOUT(layout), w.label, 0, 0);
  gtk_box_pack_start(GTK_BOX(column), layout, FALSE, FALSE, 0);

  gtk_widget_show_all(w.window);
  SettleStyles();
  return w;
}

struct Sizes {
  int headerBar;
  int progress;
  int buttonWidth;
  int buttonHeight;
  bool operator==(const Sizes& o) const {
    return headerBar == o.headerBar && progress == o.progress && buttonWidth == o.buttonWidth &&
           buttonHeight == o.buttonHeight;
  }
};

// The minimum is passed as null, so each field holds the natural size.
Sizes NaturalSizes(const Widgets& w) {
  Sizes s{};
  gtk_widget_get_preferred_height(w.headerBar, nullptr, &s.headerBar);
  gtk_widget_get_preferred_height(w.progress, nullptr, &s.progress);
  gtk_widget_get_preferred_width(w.button, nullptr, &s.buttonWidth);
  gtk_widget_get_preferred_height(w.button, nullptr, &s.buttonHeight);
  return s;
}

// Sizes with no skin attached; main() takes them before any test attaches one.
const Sizes& UnskinnedSizes() {
  // Measured once, on the first call, from a widget set that is built and destroyed just for this
  // purpose. Any later skin changes cannot affect the figure.
  static const Sizes sizes = [] {
    const Widgets w = BuildWidgets();
    const Sizes measured = NaturalSizes(w);
    gtk_widget_destroy(w.window);
    return measured;
  }();
  return sizes;
}

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override { w_ = BuildWidgets(); }

  // Glass is reset between tests. The attached skin is not, which is why each test attaches its
  // own first.
  void TearDown() override {
    gtk_widget_destroy(w_.window);
    SkinH_SetAero(0);
  }

  void AttachAndSettle(int n) {
    ASSERT_EQ(Attach(testing::SkinBlock(n)), 0) << "skin " << n;
    SettleStyles();
  }

  // Colours are compared as hex strings so a failure prints readable values. The background is
  // checked against the first entry of the look's background list.
  void ExpectLook(GtkWidget* widget, const Look& look, const char* what) {
    EXPECT_EQ(HexColour(StyleColour(widget, "color")), HexColour(look.text)) << what;
    EXPECT_EQ(HexColour(StyleColour(widget, "background-color")),
              HexColour(look.background.front()))
        << what;
    EXPECT_EQ(HexColour(StyleColour(widget, "border-top-color")), HexColour(look.border)) << what;
  }

  void ExpectSkinColours(const Theme& t) {
    ExpectLook(w_.button, t.button.normal, "button");
    ExpectLook(w_.headerBar, t.title.active, "title bar");
    ExpectLook(w_.titleButton, t.titleButton.normal, "title button");
    EXPECT_EQ(HexColour(StyleColour(w_.title, "color")), HexColour(t.title.active.text));
    EXPECT_EQ(HexColour(StyleColour(w_.status, "color")), HexColour(t.progress.text));
    EXPECT_EQ(HexColour(StyleColour(w_.label, "color")), HexColour(t.label.text));
    EXPECT_EQ(HexColour(StyleColour(w_.window, "background-color")),
              HexColour(t.window.background.front()));
  }

  Widgets w_{};
};

// Returning to skin A must reproduce the first snapshot exactly, which shows that nothing from
// skin B lingers.
TEST_F(PainterTest, SwitchingBackToASkinRestoresItsLook) {
  AttachAndSettle(kSkinA);
  ExpectSkinColours(ThemeOf(kSkinA));
  const Snapshot first(w_.window);

  AttachAndSettle(kSkinB);
  ExpectSkinColours(ThemeOf(kSkinB));
  EXPECT_FALSE(Snapshot(w_.window) == first);

  AttachAndSettle(kSkinA);
  ExpectSkinColours(ThemeOf(kSkinA));
  EXPECT_TRUE(Snapshot(w_.window) == first);
}

// Five bad inputs: a wrong first byte, a block cut to half its length, a null pointer, a negative
// length and a zero length. Each must be refused, and skin A's colours and pixels must stay
// unchanged.
TEST_F(PainterTest, RejectedSkinLeavesTheCurrentOneInForce) {
  AttachAndSettle(kSkinA);
  const Snapshot before(w_.window);

  Bytes wrongMagic = testing::SkinBlock(kSkinB);
  wrongMagic[0] = 'X';
  Bytes cutShort = testing::SkinBlock(kSkinB);
  cutShort.resize(cutShort.size() / 2);
  const Bytes block = testing::SkinBlock(kSkinB);
  EXPECT_NE(Attach(wrongMagic), 0);
  EXPECT_NE(Attach(cutShort), 0);
  EXPECT_NE(SkinH_AttachRes(nullptr, 100, "", 0, 0, 0), 0);
  EXPECT_NE(SkinH_AttachRes(block.data(), -1, "", 0, 0, 0), 0);
  EXPECT_NE(SkinH_AttachRes(block.data(), 0, "", 0, 0, 0), 0);
  SettleStyles();

  ExpectSkinColours(ThemeOf(kSkinA));
  EXPECT_TRUE(Snapshot(w_.window) == before);
}

TEST_F(PainterTest, ButtonsFollowTheSkinInEveryState) {
  AttachAndSettle(kSkinA);
  const Theme t = ThemeOf(kSkinA);
  const struct {
    const char* name;
    GtkStateFlags flags;
    const Look& look;
  } states[] = {
      {"hover", GTK_STATE_FLAG_PRELIGHT, t.button.hover},
      {"pressed", static_cast<GtkStateFlags>(GTK_STATE_FLAG_ACTIVE | GTK_STATE_FLAG_PRELIGHT),
       t.button.pressed},
      {"disabled", GTK_STATE_FLAG_INSENSITIVE, t.button.disabled},
  };
  for (const auto& state : states) {
    // Passing TRUE clears the previous flags, so each state is checked on its own rather than on
    // top of the last one.
    gtk_widget_set_state_flags(w_.button, state.flags, TRUE);
    ExpectLook(w_.button, state.look, state.name);
  }
  gtk_widget_set_state_flags(w_.titleButton, GTK_STATE_FLAG_PRELIGHT, TRUE);
  ExpectLook(w_.titleButton, t.titleButton.hover, "title button hover");
  gtk_widget_set_state_flags(
      w_.titleButton, static_cast<GtkStateFlags>(GTK_STATE_FLAG_ACTIVE | GTK_STATE_FLAG_PRELIGHT),
      TRUE);
  ExpectLook(w_.titleButton, t.titleButton.pressed, "title button pressed");
}

TEST_F(PainterTest, UnfocusedTitleBarTakesTheBackdropLook) {
  AttachAndSettle(kSkinA);
  const Theme t = ThemeOf(kSkinA);
  // Passing FALSE adds backdrop to the flags already set, as an unfocused window would.
  gtk_widget_set_state_flags(w_.headerBar, GTK_STATE_FLAG_BACKDROP, FALSE);
  ExpectLook(w_.headerBar, t.title.backdrop, "backdrop title bar");
  EXPECT_EQ(HexColour(StyleColour(w_.title, "color")), HexColour(t.title.backdrop.text));
}

// The dialog is never shown; its style context still resolves the skin's message colours.
TEST_F(PainterTest, MessageBoxFollowsTheSkin) {
  AttachAndSettle(kSkinB);
  const Theme t = ThemeOf(kSkinB);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                             GTK_BUTTONS_OK, "%s", "message");
  EXPECT_EQ(HexColour(StyleColour(dialog, "color")), HexColour(t.message.text));
  EXPECT_EQ(HexColour(StyleColour(dialog, "background-color")),
            HexColour(t.message.background.front()));
  gtk_widget_destroy(dialog);
}

// The glass sheen covers the upper half of the title bar and the fill only.
TEST_F(PainterTest, AeroGlazesUpperHalfOfTitleBarAndFillThenGoesAway) {
  AttachAndSettle(kSkinB);
  const Snapshot title(w_.headerBar);
  const Snapshot bar(w_.progress);
  // Sample positions. For a 56px bar, upper is row 14 and lower is row 42. fillX sits in the
  // half-filled part of the bar, and troughX near the right end, where the 0.5 fraction leaves the
  // trough empty.
  const int titleX = 30;  // clear of rounded corners, title text and buttons
  const int fillX = 4;
  const int troughX = bar.width() - 4;
  const int upper = bar.height() / 4;
  const int lower = bar.height() * 3 / 4;

  ASSERT_EQ(SkinH_SetAero(1), 0);
  SettleStyles();
  const Snapshot glazedTitle(w_.headerBar);
  const Snapshot glazedBar(w_.progress);
  // Glass must change the upper quarter of the title bar and leave the lower part untouched.
  EXPECT_NE(glazedTitle.At(titleX, title.height() / 4), title.At(titleX, title.height() / 4));
  EXPECT_EQ(glazedTitle.At(titleX, title.height() * 3 / 4),
            title.At(titleX, title.height() * 3 / 4));
  EXPECT_NE(glazedBar.At(fillX, upper), bar.At(fillX, upper));
  EXPECT_EQ(glazedBar.At(fillX, lower), bar.At(fillX, lower));
  // The empty trough must look the same with glass on.
  EXPECT_EQ(glazedBar.At(troughX, upper), bar.At(troughX, upper));

  // Turning glass off must restore both widgets pixel for pixel.
  ASSERT_EQ(SkinH_SetAero(0), 0);
  SettleStyles();
  EXPECT_TRUE(Snapshot(w_.headerBar) == title);
  EXPECT_TRUE(Snapshot(w_.progress) == bar);
}

// Glass is turned on once and never again. After two further attaches it must still show on skin
// A's title bar.
TEST_F(PainterTest, AeroSettingCarriesOverToTheNextSkin) {
  AttachAndSettle(kSkinA);
  const Snapshot plain(w_.headerBar);
  ASSERT_EQ(SkinH_SetAero(1), 0);
  AttachAndSettle(kSkinB);
  AttachAndSettle(kSkinA);
  EXPECT_NE(Snapshot(w_.headerBar).At(30, plain.height() / 4), plain.At(30, plain.height() / 4));
}

// Each skin, with glass off and on, must leave the natural sizes equal to the unskinned ones.
// TearDown turns glass off after the whole loop.
TEST_F(PainterTest, NoSkinMovesAPixelOfTheLayout) {
  for (int n = 1; n <= testing::kSkinCount; ++n) {
    for (const int aero : {0, 1}) {
      SkinH_SetAero(aero);
      AttachAndSettle(n);
      EXPECT_TRUE(NaturalSizes(w_) == UnskinnedSizes())
          << "skin " << n << (aero ? " with" : " without") << " Aero";
    }
  }
}

}  // namespace
}  // namespace quorvane::skinh

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // gtest strips its own flags first. Without a display, gtk_init_check fails and the program
  // exits with a message instead of aborting.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  // The backend's structural CSS, as the program installs it, and its bars'
  // height, which the program gives each bar as tall as its control.
  for (const char* css : {quorvane::platform::gtk::kStructureCss,
                          "progressbar trough, progressbar progress { min-height: 56px; }"}) {
    GtkCssProvider* structure = gtk_css_provider_new();
    gtk_css_provider_load_from_data(structure, css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(structure),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // Takes the unskinned sizes now, before any test has attached a skin.
  quorvane::skinh::UnskinnedSizes();
  return RUN_ALL_TESTS();
}
