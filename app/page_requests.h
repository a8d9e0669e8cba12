// What the game's pages may do beyond showing themselves: open windows, send
// the player to other sites and save files. The backend gathers the facts of
// a request and carries out the decision.
#pragma once

#include <string_view>

namespace quorvane::app {

// No more of the pages' windows are open at once, however deep they nest.
inline constexpr int kMostChildWindows = 4;

enum class PageRequestKind {
  // A link with a target of its own (target="_blank").
  LinkWindow,
  // A script's window.open, or a form submitted into a new window.
  ScriptWindow,
  // A page or a frame in one of the program's windows going to an address.
  ChildNavigation,
  // An answer the page would have saved as a file.
  Download,
};

// What set the request off.
enum class Trigger {
  Script,
  // The player's click or key press, not yet spent on the default browser.
  PlayersClick,
  // The player's input, which has started the default browser once already.
  SpentClick,
};

struct PageRequest {
  PageRequestKind kind;
  std::string_view address;
  Trigger trigger;
  // The game page's registrable domain, or its host where it has none.
  bool sameSiteAsGame;
  int openChildWindows;
};

enum class PageRequestDecision {
  // The page goes on as WebKit would have it.
  Allow,
  OpenChildWindow,
  OpenInDefaultBrowser,
  RefuseScheme,
  RefuseWithoutClick,
  RefuseAtWindowCap,
};

// Only web addresses leave the program's windows. What a page opens gets a
// window of the program that shares the game's session, since sign-in and
// payment flows need both the opener and the logins, whichever site they are
// on; so does an empty window a page opens to fill itself. A link opens the
// portal's own site in such a window and any other site in the player's
// browser. The browser starts, and a file leaves for it, only at the
// player's click, once per click. Nothing is saved by the program itself.
PageRequestDecision DecidePageRequest(const PageRequest& request);

}  // namespace quorvane::app
