/*
 * Joins build-time constants into the game page's http address and the main window's caption.
 */
#include "app/build_values.h"

#include "app/build_config.h"
#include "app/texts.h"

namespace quorvane::app {

std::string GamePageAddress() {
  return std::string("http://") + kGamePortalHost + "/flash/91800.htm";
}

std::string MainWindowCaption() {
  return std::string(kMainCaptionPrefix) + kAuthorQq + kMainCaptionSuffix;
}

}  // namespace quorvane::app
