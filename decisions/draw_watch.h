// Whether the game view still draws once its page has loaded. WebKitGTK's
// view without compositing can lose the frame its web process sends as a
// paint gives up waiting for it (most often while a pop-up opens as the page
// commits); from then on each paint waits half a second for a frame that
// never comes and draws nothing, however often the page reloads. A paint that
// is quick has a frame to show.
#pragma once

#include <chrono>

namespace quorvane::decisions {

class DrawWatch {
 public:
  enum class Verdict { KeepWatching, Draws, Stuck };

  // Below this a paint had a frame; a lost one makes every paint wait 500 ms.
  static constexpr std::chrono::milliseconds kSlowPaint{400};
  // So many slow paints in a row, a second apart, and the view is stuck: a
  // busy machine may slow one paint or two, not each of them.
  static constexpr int kSlowPaintsWhenStuck = 4;

  Verdict Painted(std::chrono::milliseconds took) {
    if (took < kSlowPaint) return Verdict::Draws;
    return ++slowInARow_ >= kSlowPaintsWhenStuck ? Verdict::Stuck : Verdict::KeepWatching;
  }

 private:
  int slowInARow_ = 0;
};

}  // namespace quorvane::decisions
