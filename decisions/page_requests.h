// What the game's pages may do beyond showing themselves: open windows, send
// the player to other sites or to other programs, and save files. The
// backend gathers the facts of a request and carries out the decision.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace quorvane::decisions {

// No more of the pages' windows are open at once, however deep they nest.
inline constexpr int kMostChildWindows = 4;

// The scheme the program serves the Flash player's own files from.
inline constexpr char kPlayerFilesScheme[] = "quorvane-ruffle";

enum class PageRequestKind {
  // A link with a target of its own (target="_blank").
  LinkWindow,
  // A script's window.open, or a form submitted into a new window.
  ScriptWindow,
  // A page or a frame in one of the program's views, the game's included,
  // going to an address.
  Navigation,
  // An answer the page would have saved as a file.
  Download,
};

// What set the request off.
enum class Trigger {
  Script,
  // The player's click or key press in the asking view, fresh and not yet
  // spent.
  PlayersClick,
  // The player's input, spent already or too long ago, or made in another view.
  SpentClick,
};

// The player's latest click or key press in one view, as browsers'
// transient activation: it belongs to the view it landed in, lasts a short
// while and is spent by the first request it lets through.
class PlayerActivation {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kLifetime = std::chrono::seconds(5);

  void Pressed(Clock::time_point now);
  // engineSaysUser: the engine counts the request as the user's own doing.
  Trigger TriggerOf(bool engineSaysUser, Clock::time_point now) const;
  void Spend();

 private:
  bool fresh_ = false;
  Clock::time_point pressedAt_{};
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
  // The desktop's default program for the address: the player's browser for
  // web pages and files, the chat or mail program for theirs.
  HandToDesktop,
  RefuseScheme,
  RefuseWithoutClick,
  RefuseAtWindowCap,
};

// Only web addresses show in the program's views. What a page opens gets a
// window of the program that shares the game's session, since sign-in and
// payment flows need both the opener and the logins, whichever site they are
// on; so does an empty window a page opens to fill itself. A link opens the
// portal's own site in such a window and any other site in the player's
// browser; an address of another program's scheme (QQ chat, mail) goes to
// that program and never replaces the page. The desktop gets an address only
// at the player's click, once per click, and never one that reaches local
// files, runs script or is the engine's or the program's own. Nothing is
// saved by the program itself.
PageRequestDecision DecidePageRequest(const PageRequest& request);

// An address as the log shows it: its scheme and host, nothing else.
// Addresses carry tokens anywhere, in user names, paths, path parameters,
// queries, fragments and inline data.
std::string AddressForLog(std::string_view address);

}  // namespace quorvane::decisions
