// Where a page's request for a new window goes. The game view itself never
// leaves the game for one.
#pragma once

#include <string>

namespace quorvane::platform::posix {

enum class NewWindowChoice { ChildWindow, DefaultBrowser, Refuse };

// Who asked for the window: the player, by following a link, or the page
// itself, by script or by a form it submits.
enum class NewWindowOpener { Link, Page };

// Only web addresses ever open. What a page opens gets a window of the
// program, sharing the game's session, since sign-in and payment flows need
// both the opener and the logins, whichever site they are on; so does an
// empty window a page opens to fill itself (window.open('') and then a new
// location). A link opens the portal's own site in such a window and any
// other site in the player's browser.
NewWindowChoice ChooseNewWindow(const std::string& address, NewWindowOpener opener,
                                bool sameSiteAsGame);

// Whether a window of the program may show the address: a web address, or
// the empty page a script opened it with.
bool MayShowInChildWindow(const std::string& address);

}  // namespace quorvane::platform::posix
