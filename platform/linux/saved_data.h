// The folder where the game view keeps logins and saves between runs, and
// the checks that keep a damaged one from costing the player a start.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvane::platform::linux_os {

// Why the folder cannot hold what the player should keep.
enum class DataFolderProblem { None, NotAFolder, NotWritable };

// Makes the folder (and its parents) when missing, then checks that it is a
// folder this process may write to.
DataFolderProblem PrepareDataFolder(const std::string& folder);

// Every file and folder the process makes from now on is the player's
// alone, whoever makes it: WebKit's own processes inherit this. Returns the
// player's own file mask, for the programs the player starts through this one.
mode_t KeepNewFilesPrivate();

// Takes the group's and others' access away from the folder and from all
// within it that the player owns, never following a link. Returns whether
// the folder itself is now closed to others; a missing one is.
bool MakePrivate(const std::string& folder);

// Whatever another user owns inside the player's own folder (planted there,
// or left by a program run as someone else) is renamed beside itself,
// <name>.other-user-<time>, so that WebKit never reads or writes the
// player's data through it. Returns the new names; nothing inside a folder
// of another user's is touched.
std::vector<std::string> SetAsideWhatOthersOwn(const std::string& folder);

// A database that SQLite cannot read as sound, or whatever else stands at its
// path (a folder, a link that leads nowhere readable), is renamed beside
// itself, so the browser starts a fresh one and nothing is lost for good.
// Returns the new name when it was set aside; a missing, sound or busy
// database is left where it is. Never throws: a file-system error costs only
// the database.
std::optional<std::string> SetAsideIfUnreadable(const std::string& database);

}  // namespace quorvane::platform::linux_os
