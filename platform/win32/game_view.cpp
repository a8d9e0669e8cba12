#include "platform/win32/game_view.h"

#include <urlmon.h>

#include "platform/win32/outage_page.h"
#include "platform/win32/wide_text.h"

namespace quorvane::platform::win32 {

namespace {

// Posted when a navigation failed, so that the control has finished with it
// before it is sent elsewhere.
// Its wParam is the failed address, a std::string the handler frees.
constexpr UINT kPortalUnreachable = WM_APP + 1;
constexpr UINT_PTR kRetryTimer = 1;

// The portal answered, with an error status: its page is what it sent.
bool IsHttpStatus(long status) { return status >= 100 && status < 600; }

// No connection, no such name, no answer in time, or a connection that
// broke: anything else is the control's own business to show.
bool IsOutOfReach(long status) {
  switch (status) {
    case 0:  // neither a status nor an error: nothing came back (Wine)
    case INET_E_NO_SESSION:
    case INET_E_CANNOT_CONNECT:
    case INET_E_RESOURCE_NOT_FOUND:
    case INET_E_DATA_NOT_AVAILABLE:
    case INET_E_DOWNLOAD_FAILURE:
    case INET_E_CONNECTION_TIMEOUT:
      return true;
    default:
      return false;
  }
}

}  // namespace

GameView::GameView(HWND parent, const Rect& bounds, bool visible)
    : control_(parent, bounds, visible, *this), outagePageAddress_(OutagePageAddress()) {
  if (IWebBrowser2* browser = control_.Browser()) {
    navigation_ =
        std::make_unique<NavigationEvents>(*browser, static_cast<NavigationListener&>(*this));
  }
}

void GameView::Load(const std::string& address) { outage_.GamePageRequested(address); }

void GameView::LoadGamePage(const std::string& address) { control_.Navigate(Widen(address)); }

void GameView::ShowOutagePage() { control_.Navigate(outagePageAddress_); }

void GameView::StartRetryTimer(std::chrono::milliseconds delay) {
  SetTimer(control_.Window(), kRetryTimer, static_cast<UINT>(delay.count()), nullptr);
}

void GameView::StopRetryTimer() { KillTimer(control_.Window(), kRetryTimer); }

bool GameView::NavigationFailed(const std::wstring& address, long status) {
  if (IsOwnPage(address)) return false;
  if (IsHttpStatus(status)) {
    // Not the control's stand-in for the portal's own error page.
    outage_.PageLoaded(Narrow(address));
    return true;
  }
  if (!IsOutOfReach(status)) return false;
  auto failed = std::make_unique<std::string>(Narrow(address));
  if (PostMessageW(control_.Window(), kPortalUnreachable, reinterpret_cast<WPARAM>(failed.get()),
                   0)) {
    failed.release();
  }
  return true;
}

void GameView::DocumentCompleted(const std::wstring& address) {
  if (IsOwnPage(address)) {
    StyleOutagePage(control_.Browser(), control_.Window());
  } else {
    outage_.PageLoaded(Narrow(address));
  }
}

bool GameView::HandleContainerMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  if (message == kPortalUnreachable) {
    const std::unique_ptr<std::string> failed(reinterpret_cast<std::string*>(wParam));
    outage_.PortalUnreachable(*failed);
    return true;
  }
  if (message == WM_TIMER && wParam == kRetryTimer) {
    KillTimer(control_.Window(), kRetryTimer);  // once, not every so often
    outage_.RetryTimerFired();
    return true;
  }
  return false;
}

}  // namespace quorvane::platform::win32
