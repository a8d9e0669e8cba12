// What the game view does while the portal cannot be reached: it shows a page
// of the program's own and asks for the game page again by itself until the
// portal answers. Both backends drive it with their view's events.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "interface/platform.h"

namespace quorvane::decisions {

inline constexpr std::chrono::milliseconds kFirstRetryDelay{2000};
inline constexpr std::chrono::milliseconds kLongestRetryDelay{60000};

// What the backend does on the outage's behalf.
class OutageView {
 public:
  virtual ~OutageView() = default;
  // Always the game page's own address, whatever address failed.
  virtual void LoadGamePage(const std::string& address) = 0;
  virtual void ShowOutagePage() = 0;
  // One retry is pending at most: starting the timer replaces the last one.
  virtual void StartRetryTimer(std::chrono::milliseconds delay) = 0;
  virtual void StopRetryTimer() = 0;
};

// Retries come 2 s after the first failure, then each twice as long after
// the last, at most a minute apart, and at once when the network comes back.
// Nothing is retried while nothing has failed. Only the game page's own
// address counts: a page or link elsewhere that fails is no outage of the
// portal's, and only the game page loaded whole ends one.
class PortalOutage {
 public:
  explicit PortalOutage(OutageView& view) : view_(view) {}

  // The program asked for the game page: at the start, or the player's F5.
  void GamePageRequested(std::string address);
  // A page load in the view could not reach its server, before or after
  // the page began to show.
  void PortalUnreachable(std::string_view failedAddress);
  // A page loaded whole, whatever its HTTP status.
  void PageLoaded(std::string_view address);
  void RetryTimerFired();
  void NetworkChanged(bool available);

  // The game page's address, which the program asked for last.
  const std::string& GameAddress() const { return gameAddress_; }

 private:
  void DropPendingRetry();

  OutageView& view_;
  std::string gameAddress_;
  std::chrono::milliseconds nextDelay_ = kFirstRetryDelay;
  bool retryPending_ = false;
  // Assumed until the system says otherwise.
  bool networkAvailable_ = true;
};

struct Colour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// Where the page shows and in which colours: the part of the view the
// player sees, in the page's coordinates, and the current skin's colours.
struct OutageLook {
  platform::Rect visible;
  Colour background;
  Colour text;
};

// The part of a view, placed at view in its parent's client area, that the
// client area shows, in the view's own coordinates.
platform::Rect VisiblePart(const platform::Rect& view, int clientWidth, int clientHeight);

// CSS declarations that put the page's panel on the visible part, in the
// skin's colours.
std::string OutageStyle(const OutageLook& look);

// The outage page with its panel styled: the page's look placeholder
// replaced by OutageStyle.
std::string StyledOutagePage(const std::string& page, const OutageLook& look);

}  // namespace quorvane::decisions
