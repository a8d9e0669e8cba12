/*
 * Drives PortalOutage's retry schedule through an OutageView and builds the styled outage page.
 * retryPending_ mirrors the view's retry timer: every start sets it and every stop or firing
 * clears it, so a timer that fires after being dropped loads nothing. The free functions place and
 * colour the outage panel.
 */
#include "decisions/portal_outage.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace quorvane::decisions {

namespace {

// A CSS comment: the page stays valid where nobody fills it in.
constexpr char kLookPlaceholder[] = "/*look*/";

std::string Hex(const Colour& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

std::string Pixels(int value) { return std::to_string(value) + "px"; }

}  // namespace

void PortalOutage::GamePageRequested(std::string address) {
  gameAddress_ = std::move(address);
  // The player is there and asking: a failure from here on starts afresh.
  DropPendingRetry();
  nextDelay_ = kFirstRetryDelay;
  view_.LoadGamePage(gameAddress_);
}

void PortalOutage::PortalUnreachable(std::string_view failedAddress) {
  if (failedAddress != gameAddress_) return;
  view_.ShowOutagePage();
  view_.StartRetryTimer(nextDelay_);
  retryPending_ = true;
  // The delay doubles with each failure and is capped at a minute: 2 s, 4, 8, 16, 32, then 60 s,
  // because 64 s exceeds the cap. A loaded page or a new request resets it.
  nextDelay_ = std::min(nextDelay_ * 2, kLongestRetryDelay);
}

void PortalOutage::PageLoaded(std::string_view address) {
  if (address != gameAddress_) return;
  DropPendingRetry();
  nextDelay_ = kFirstRetryDelay;
}

void PortalOutage::RetryTimerFired() {
  if (!retryPending_) return;
  retryPending_ = false;
  view_.LoadGamePage(gameAddress_);
}

void PortalOutage::NetworkChanged(bool available) {
  const bool cameBack = available && !networkAvailable_;
  networkAvailable_ = available;
  // Only a change from unavailable to available, with a retry waiting, reloads at once. The
  // doubled delay is kept for the next failure.
  if (!cameBack || !retryPending_) return;
  DropPendingRetry();
  view_.LoadGamePage(gameAddress_);
}

void PortalOutage::DropPendingRetry() {
  if (!retryPending_) return;
  retryPending_ = false;
  view_.StopRetryTimer();
}

platform::Rect VisiblePart(const platform::Rect& view, int clientWidth, int clientHeight) {
  const int left = std::max(0, -view.x);
  const int top = std::max(0, -view.y);
  // Example: a 100x50 view at (-10, 5) in an 80x40 client area gives left 10, top 0, right
  // min(100, 90) = 90 and bottom min(50, 35) = 35, so {10, 0, 80, 35}.
  const int right = std::min(view.width, clientWidth - view.x);
  const int bottom = std::min(view.height, clientHeight - view.y);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

std::string OutageStyle(const OutageLook& look) {
  const platform::Rect& visible = look.visible;
  return "left:" + Pixels(visible.x) + ";top:" + Pixels(visible.y) +
         ";width:" + Pixels(visible.width) + ";height:" + Pixels(visible.height) +
         ";background-color:" + Hex(look.background) + ";color:" + Hex(look.text) + ';';
}

std::string StyledOutagePage(const std::string& page, const OutageLook& look) {
  std::string styled = page;
  const auto at = styled.find(kLookPlaceholder);
  if (at != std::string::npos) {
    // Only the first placeholder is replaced, and sizeof minus one leaves out the terminating NUL.
    // A page without the placeholder comes back unchanged.
    styled.replace(at, sizeof kLookPlaceholder - 1, OutageStyle(look));
  }
  return styled;
}

}  // namespace quorvane::decisions
