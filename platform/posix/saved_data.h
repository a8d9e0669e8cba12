// The folder where the game view keeps logins and saves between runs, and
// the checks that keep a damaged one from costing the player a start.
#pragma once

#include <optional>
#include <string>

namespace quorvane::platform::posix {

// Why the folder cannot hold what the player should keep.
enum class DataFolderProblem { None, NotAFolder, NotWritable };

// Makes the folder (and its parents) when missing, then checks that it is a
// folder this process may write to.
DataFolderProblem PrepareDataFolder(const std::string& folder);

// A database that SQLite cannot read as sound is renamed beside itself, so the
// browser starts a fresh one and nothing is lost for good. Returns the new
// name when the file was set aside; a missing, sound or busy database is left
// where it is.
std::optional<std::string> SetAsideIfUnreadable(const std::string& database);

}  // namespace quorvane::platform::posix
