/*
 * Chooses where a page's request for a new window goes, checking who opened it before the address,
 * and says whether a child window may show an address.
 */
#include "platform/posix/new_window_choice.h"

#include <algorithm>
#include <cctype>

namespace quorvane::platform::posix {

namespace {

// Schemes are case-insensitive; whatever has no "scheme:" prefix is no web address.
bool IsWebAddress(const std::string& address) {
  const auto colon = address.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = address.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme == "http" || scheme == "https";
}

bool IsEmptyPage(const std::string& address) { return address.empty() || address == "about:blank"; }

}  // namespace

NewWindowChoice ChooseNewWindow(const std::string& address, NewWindowOpener opener,
                                bool sameSiteAsGame) {
  // "about:blank" has the scheme "about", so this check must run before the web-address test or
  // the page's empty window would be refused.
  if (opener == NewWindowOpener::Page && IsEmptyPage(address)) return NewWindowChoice::ChildWindow;
  if (!IsWebAddress(address)) return NewWindowChoice::Refuse;
  if (opener == NewWindowOpener::Link && !sameSiteAsGame) return NewWindowChoice::DefaultBrowser;
  return NewWindowChoice::ChildWindow;
}

bool MayShowInChildWindow(const std::string& address) {
  return IsWebAddress(address) || IsEmptyPage(address);
}

}  // namespace quorvane::platform::posix
