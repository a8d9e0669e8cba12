// Prints what attaching a skin costs and how big the packed skins are, next
// to the goals: median attach under 1 ms, all 33 blocks under 33 KB.
// Run with a display: xvfb-run -a skin_bench
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "SkinH_EL.h"
#include "skin_block.h"
#include "skin_files.h"
#include "theme_css.h"
#include "theme_parser.h"

namespace {

using Clock = std::chrono::steady_clock;
using Block = std::vector<unsigned char>;

// Each run attaches this many randomly picked skins, and the first-time split replays the same
// picks.
constexpr int kAttachments = 1000;
// A fixed seed makes the pick sequence the same on every run.
constexpr unsigned kSeed = 20240613;
// 33 KB is 33792 bytes; PrintSizes needs the total strictly below it.
constexpr std::size_t kSizeGoal = 33 * 1024;
constexpr double kMedianGoalUs = 1000.0;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Collects timings in microseconds; each Percentile call sorts the values in place.
class Samples {
 public:
  void Add(double us) { values_.push_back(us); }
  double Percentile(double p) {
    if (values_.empty()) return 0;
    std::sort(values_.begin(), values_.end());
    // Rounds to the nearest rank: with 1000 values, p = 0.5 gives index 500 and p = 0.99 gives
    // index 989.
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values_.size() - 1) + 0.5);
    return values_[index];
  }
  void Print(const char* what) {
    std::printf("  %-34s %6zu %12.1f %12.1f\n", what, values_.size(), Percentile(0.5),
                Percentile(0.99));
  }

 private:
  std::vector<double> values_;
};

// One block per entry of kSkinBlockFiles, in that order, each file read whole as binary.
std::vector<Block> ReadBlocks() {
  std::vector<Block> blocks;
  for (const char* path : kSkinBlockFiles) {
    std::ifstream in(path, std::ios::binary);
    blocks.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return blocks;
}

// The loading window's widgets, on screen, so that a skin change restyles them.
GtkWidget* ShowLoadingWindow() {
  // Matches LoadingWindowLayout: 545 by 100, bar and label in 544 by 56 at the origin, a 128 by 32
  // button at 216, 64.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_size_request(layout, 545, 100);
  gtk_container_add(GTK_CONTAINER(window), layout);
  GtkWidget* overlay = gtk_overlay_new();
  gtk_widget_set_size_request(overlay, 544, 56);
  GtkWidget* progress = gtk_progress_bar_new();
  // Half full, so the bar draws both a filled and an empty part.
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress), 0.5);
  gtk_container_add(GTK_CONTAINER(overlay), progress);
  // The overlay puts the label over the bar, as the status text lies over the progress bar.
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), gtk_label_new("Loading"));
  gtk_layout_put(GTK_LAYOUT(layout), overlay, 0, 0);
  GtkWidget* button = gtk_button_new_with_label("Start");
  gtk_widget_set_size_request(button, 128, 32);
  gtk_layout_put(GTK_LAYOUT(layout), button, 216, 64);
  gtk_widget_show_all(window);
  return window;
}

// Runs queued GTK work first so the pending restyle happens inside the measured time, then paints
// into an offscreen image the window's size so drawing is counted as well.
void Redraw(GtkWidget* window) {
  while (gtk_events_pending()) gtk_main_iteration();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 545, 100);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(window, cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

std::size_t PrintSizes(const std::vector<Block>& blocks) {
  std::size_t total = 0;
  std::size_t largest = 0;
  for (const Block& block : blocks) {
    total += block.size();
    largest = std::max(largest, block.size());
  }
  std::printf("packed skins: %zu blocks, %zu bytes in all (largest %zu); goal under %zu: %s\n\n",
              blocks.size(), total, largest, kSizeGoal, total < kSizeGoal ? "met" : "MISSED");
  return total;
}

// Where a first-time attach spends its time, measured outside the engine on
// the same random sequence.
void PrintFirstTimeSplit(const std::vector<Block>& blocks, const std::vector<int>& picks) {
  // Times the three stages of a first attach separately; nothing is cached, so a repeated pick is
  // decoded and parsed again every time.
  Samples decodeParse;
  Samples cssText;
  Samples providerParse;
  for (const int pick : picks) {
    const Block& block = blocks[pick];
    auto start = Clock::now();
    const auto unpacked = quorvane::skinh::UnpackSkinBlock(block.data(), block.size());
    const auto parsed = quorvane::skinh::ParseTheme(unpacked.content);
    decodeParse.Add(MicrosecondsSince(start));

    start = Clock::now();
    const std::string css = quorvane::skinh::ThemeCss(*parsed.theme, false);
    cssText.Add(MicrosecondsSince(start));

    start = Clock::now();
    // A fresh provider for each pick, so every sample includes GTK's parse of the full CSS text.
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.data(), static_cast<gssize>(css.size()), nullptr);
    providerParse.Add(MicrosecondsSince(start));
    // Released after the timer stops, so freeing is not counted.
    g_object_unref(provider);
  }
  std::printf("first-time attach, by step (same %d picks, no cache):\n", kAttachments);
  std::printf("  %-34s %6s %12s %12s\n", "", "count", "median us", "p99 us");
  decodeParse.Print("decode + parse");
  cssText.Print("CSS text");
  providerParse.Print("GTK CSS parse");
  std::printf("\n");
}

void PrintAttachments(const std::vector<Block>& blocks, const std::vector<int>& picks,
                      GtkWidget* window) {
  // A block's first attach lands in first and every later one in cached, so first holds at most
  // one sample per block.
  std::vector<bool> seen(blocks.size(), false);
  Samples first;
  Samples cached;
  Samples all;
  Samples redraw;
  for (const int pick : picks) {
    const Block& block = blocks[pick];
    const auto start = Clock::now();
    // Only this call is timed; the redraw it causes is measured separately below.
    const int result = SkinH_AttachRes(block.data(), static_cast<int>(block.size()), "", 0, 0, 0);
    const double us = MicrosecondsSince(start);
    // The skin number printed is one-based: pick 0 is reported as skin 1.
    if (result != 0) std::printf("skin %d rejected (%d)\n", pick + 1, result);
    (seen[pick] ? cached : first).Add(us);
    seen[pick] = true;
    all.Add(us);

    const auto drawStart = Clock::now();
    Redraw(window);
    redraw.Add(MicrosecondsSince(drawStart));
  }
  std::printf("%d random attachments through SkinH_AttachRes (seed %u):\n", kAttachments, kSeed);
  std::printf("  %-34s %6s %12s %12s\n", "", "count", "median us", "p99 us");
  first.Print("first time (decode, parse, style)");
  cached.Print("cached (style swap only)");
  all.Print("all");
  redraw.Print("then restyle + draw loading window");
  // The goal compares the median of all attachments, first and cached together.
  const double median = all.Percentile(0.5);
  std::printf("goal: median attach under %.0f us: %s\n", kMedianGoalUs,
              median < kMedianGoalUs ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  // Without a display GTK cannot start, so the bench stops with exit code 1.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "skin_bench needs a display; run it as: xvfb-run -a skin_bench\n");
    return 1;
  }
  const std::vector<Block> blocks = ReadBlocks();
  PrintSizes(blocks);

  std::mt19937 random(kSeed);
  // Picks are uniform over all blocks, inclusive at both ends.
  std::uniform_int_distribution<int> skin(0, static_cast<int>(blocks.size()) - 1);
  std::vector<int> picks(kAttachments);
  for (int& pick : picks) pick = skin(random);

  PrintFirstTimeSplit(blocks, picks);
  // The window is shown only after the split, which needs no widgets, and before the attachments,
  // whose restyle it measures.
  GtkWidget* window = ShowLoadingWindow();
  PrintAttachments(blocks, picks, window);
  return 0;
}
