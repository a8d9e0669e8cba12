/*
 * Decides what a page request may do and tracks the player's last press. PlayerActivation is fed
 * by Pressed on input, asked by TriggerOf when a request arrives, and emptied by Spend, after
 * which the same press counts as SpentClick. The Decide functions let web addresses and in-engine
 * pages through, hand another site, another program's scheme or a web download to the desktop only
 * on a fresh click, and refuse the rest; AddressForLog cuts an address down to scheme and host.
 */
#include "decisions/page_requests.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quorvane::decisions {

void PlayerActivation::Pressed(Clock::time_point now) {
  fresh_ = true;
  pressedAt_ = now;
}

Trigger PlayerActivation::TriggerOf(bool engineSaysUser, Clock::time_point now) const {
  if (!engineSaysUser) return Trigger::Script;
  // A press counts as fresh for kLifetime, boundary included; past that, or after Spend, input the
  // engine reports as the user's becomes SpentClick, and anything else is Script.
  return fresh_ && now - pressedAt_ <= kLifetime ? Trigger::PlayersClick : Trigger::SpentClick;
}

// Only the flag is cleared; pressedAt_ stays until the next Pressed overwrites it.
void PlayerActivation::Spend() { fresh_ = false; }

namespace {

// Schemes are case-insensitive; an address without a well-formed one
// (a letter, then letters, digits, '+', '-' or '.') has none.
std::string SchemeOf(std::string_view address) {
  const auto colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(address.substr(0, colon));
  const auto schemeCharacter = [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  };
  // "1x:y" has no scheme since it starts with a digit, and "a b:c" none since a space is not
  // allowed.
  if (!std::isalpha(static_cast<unsigned char>(scheme[0])) ||
      !std::all_of(scheme.begin(), scheme.end(), schemeCharacter)) {
    return {};
  }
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

// Another program's address, such as QQ chat's tencent: or mail's mailto:.
// Never one that reaches local files, runs script, or belongs to WebKit or
// the program.
bool BelongsToAnotherProgram(std::string_view address) {
  // Compared after SchemeOf lowercases, so "FILE:" and "Data:" are caught too.
  static constexpr std::array<std::string_view, 6> kNeverHandedOn = {
      "file", "javascript", "data", "blob", "about", kPlayerFilesScheme};
  const std::string scheme = SchemeOf(address);
  // Example: "mailto:a@b" gives "mailto", neither web nor listed, so true; "javascript:x" is
  // listed, so false.
  return !scheme.empty() && !IsWebAddress(address) &&
         std::find(kNeverHandedOn.begin(), kNeverHandedOn.end(), scheme) == kNeverHandedOn.end();
}

// The host of an authority, without user name, password or port.
std::string HostOfAuthority(std::string_view authority) {
  // The last '@' ends any user information, so "u:p@q@host" still yields "host".
  const auto at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) return {};
  // A bracketed IPv6 host keeps its brackets: "[::1]:8080" gives "[::1]". If ']' is missing, npos
  // + 1 wraps to 0 and the host comes out empty.
  const auto end = authority.front() == '[' ? authority.find(']') + 1 : authority.find(':');
  std::string host(authority.substr(0, end));
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

PageRequestDecision OpenChildWindowBelowCap(const PageRequest& request) {
  return request.openChildWindows < kMostChildWindows ? PageRequestDecision::OpenChildWindow
                                                      : PageRequestDecision::RefuseAtWindowCap;
}

PageRequestDecision HandToDesktopAtClick(const PageRequest& request) {
  return request.trigger == Trigger::PlayersClick ? PageRequestDecision::HandToDesktop
                                                  : PageRequestDecision::RefuseWithoutClick;
}

PageRequestDecision DecideLinkWindow(const PageRequest& request) {
  if (IsWebAddress(request.address)) {
    return request.sameSiteAsGame ? OpenChildWindowBelowCap(request)
                                  : HandToDesktopAtClick(request);
  }
  // A non-web link reaches the desktop only when another program owns its scheme, and then only on
  // a fresh click.
  return BelongsToAnotherProgram(request.address) ? HandToDesktopAtClick(request)
                                                  : PageRequestDecision::RefuseScheme;
}

PageRequestDecision DecideScriptWindow(const PageRequest& request) {
  if (IsWebAddress(request.address) || IsEmptyPage(request.address)) {
    return OpenChildWindowBelowCap(request);
  }
  return BelongsToAnotherProgram(request.address) ? HandToDesktopAtClick(request)
                                                  : PageRequestDecision::RefuseScheme;
}

PageRequestDecision DecideNavigation(const PageRequest& request) {
  if (IsWebAddress(request.address) || StaysInsideWebKit(request.address)) {
    return PageRequestDecision::Allow;
  }
  return BelongsToAnotherProgram(request.address) ? HandToDesktopAtClick(request)
                                                  : PageRequestDecision::RefuseScheme;
}

PageRequestDecision DecideDownload(const PageRequest& request) {
  // Downloads never open a child window; a web download goes to the desktop at a fresh click or is
  // refused.
  if (!IsWebAddress(request.address)) return PageRequestDecision::RefuseScheme;
  return HandToDesktopAtClick(request);
}

}  // namespace

PageRequestDecision DecidePageRequest(const PageRequest& request) {
  switch (request.kind) {
    case PageRequestKind::LinkWindow:
      return DecideLinkWindow(request);
    case PageRequestKind::ScriptWindow:
      return DecideScriptWindow(request);
    case PageRequestKind::Navigation:
      return DecideNavigation(request);
    case PageRequestKind::Download:
      return DecideDownload(request);
  }
  // Reached only for a kind outside the enumerators, which is refused.
  return PageRequestDecision::RefuseScheme;
}

std::string AddressForLog(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  if (scheme.empty()) return "an address without a scheme";
  // Lowercasing keeps the scheme's length, so this skips exactly the scheme and its colon.
  std::string_view rest = address.substr(scheme.size() + 1);
  // Without "//" only the scheme is kept: "mailto:a@b" logs as "mailto:".
  if (rest.substr(0, 2) != "//") return scheme + ":";
  rest.remove_prefix(2);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  const std::string host = HostOfAuthority(authority);
  return host.empty() ? scheme + ":" : scheme + "://" + host;
}

}  // namespace quorvane::decisions
