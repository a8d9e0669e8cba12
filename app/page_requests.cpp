/*
 * Sorts a page request into a decision by its kind, then by scheme, site, trigger and the count of
 * open child windows. Only http and https count as web addresses; script windows may also open an
 * empty page, and child navigation may also stay inside WebKit. The default browser is chosen only
 * on a PlayersClick trigger.
 */
#include "app/page_requests.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quorvane::app {

namespace {

// Schemes are case-insensitive; an address without one has none.
std::string SchemeOf(std::string_view address) {
  // The first colon ends the scheme, so "C:\game" yields "c", which is no web address.
  const auto colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(address.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

bool IsWebAddress(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  return scheme == "http" || scheme == "https";
}

// window.open('') asks for no address at all.
bool IsEmptyPage(std::string_view address) { return address.empty() || address == "about:blank"; }

// What a sign-in page builds inside itself: an iframe's srcdoc, a blob or
// inline data. None reaches the player's files.
bool StaysInsideWebKit(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  return IsEmptyPage(address) || address == "about:srcdoc" || scheme == "blob" || scheme == "data";
}

PageRequestDecision OpenChildWindowBelowCap(const PageRequest& request) {
  // With a cap of 4, three open windows allow a new one; four refuse it.
  return request.openChildWindows < kMostChildWindows ? PageRequestDecision::OpenChildWindow
                                                      : PageRequestDecision::RefuseAtWindowCap;
}

PageRequestDecision OpenInBrowserAtClick(const PageRequest& request) {
  // Script and SpentClick triggers are both refused; only a fresh click passes.
  return request.trigger == Trigger::PlayersClick ? PageRequestDecision::OpenInDefaultBrowser
                                                  : PageRequestDecision::RefuseWithoutClick;
}

PageRequestDecision DecideLinkWindow(const PageRequest& request) {
  if (!IsWebAddress(request.address)) return PageRequestDecision::RefuseScheme;
  // Same-site links stay in the program's windows under the cap; other sites go to the default
  // browser.
  return request.sameSiteAsGame ? OpenChildWindowBelowCap(request) : OpenInBrowserAtClick(request);
}

PageRequestDecision DecideScriptWindow(const PageRequest& request) {
  // Unlike a link, a script window may also ask for an empty page.
  if (!IsWebAddress(request.address) && !IsEmptyPage(request.address)) {
    return PageRequestDecision::RefuseScheme;
  }
  return OpenChildWindowBelowCap(request);
}

PageRequestDecision DecideChildNavigation(const PageRequest& request) {
  // Neither the trigger nor the window count matters here; only the address decides.
  return IsWebAddress(request.address) || StaysInsideWebKit(request.address)
             ? PageRequestDecision::Allow
             : PageRequestDecision::RefuseScheme;
}

PageRequestDecision DecideDownload(const PageRequest& request) {
  // A non-web download is refused before the trigger is looked at.
  if (!IsWebAddress(request.address)) return PageRequestDecision::RefuseScheme;
  return OpenInBrowserAtClick(request);
}

}  // namespace

PageRequestDecision DecidePageRequest(const PageRequest& request) {
  switch (request.kind) {
    case PageRequestKind::LinkWindow:
      return DecideLinkWindow(request);
    case PageRequestKind::ScriptWindow:
      return DecideScriptWindow(request);
    case PageRequestKind::ChildNavigation:
      return DecideChildNavigation(request);
    case PageRequestKind::Download:
      return DecideDownload(request);
  }
  // Reached only when kind holds a value outside the enumerators; such a request is refused.
  return PageRequestDecision::RefuseScheme;
}

}  // namespace quorvane::app
