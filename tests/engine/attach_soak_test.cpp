// Many attachments in a row, as a long loading display makes them: memory
// must not grow with the number of switches. Needs a display (xvfb-run);
// under the sanitizer build, LeakSanitizer checks the bytes at exit too.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "SkinH_EL.h"
#include "skin_test_files.h"

namespace quorvane::skinh {
namespace {

using Bytes = std::vector<unsigned char>;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// A window with the widgets the program skins, so every switch restyles them.
GtkWidget* SkinnedWindow() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(box), gtk_progress_bar_new());
  gtk_container_add(GTK_CONTAINER(box), gtk_button_new_with_label("button"));
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_window_set_titlebar(GTK_WINDOW(window), gtk_header_bar_new());
  gtk_widget_show_all(window);
  return window;
}

void AttachRandomSkins(const std::vector<Bytes>& blocks, std::mt19937& random, int count) {
  std::uniform_int_distribution<std::size_t> pick(0, blocks.size() - 1);
  for (int i = 0; i < count; ++i) {
    const Bytes copy = blocks[pick(random)];
    ASSERT_EQ(SkinH_AttachRes(copy.data(), static_cast<int>(copy.size()), "", 0, 0, 0), 0);
    while (gtk_events_pending()) gtk_main_iteration();
  }
}

TEST(AttachSoakTest, TenThousandRandomAttachmentsDoNotGrowMemory) {
  std::vector<Bytes> blocks;
  for (int n = 1; n <= 33; ++n) blocks.push_back(testing::SkinBlock(n));
  GtkWidget* window = SkinnedWindow();
  SkinH_SetAero(1);
  std::mt19937 random(1234);

  AttachRandomSkins(blocks, random, 1000);  // every skin parsed and cached by now
  const long settled = ResidentKiB();
  AttachRandomSkins(blocks, random, 10000);
  const long after = ResidentKiB();

#if defined(__SANITIZE_ADDRESS__)
  // Freed memory waits in AddressSanitizer's quarantine, so resident size says
  // nothing here; LeakSanitizer checks the bytes at exit instead.
  (void)settled;
  (void)after;
#else
  EXPECT_LT(after - settled, 2048)
      << "resident memory grew from " << settled << " KiB to " << after << " KiB";
#endif
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace quorvane::skinh

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
