// What the program shows that was fixed when it was built.
#pragma once

#include <string>

namespace quorvane::app {

std::string GamePageAddress();
std::string MainWindowCaption();

}  // namespace quorvane::app
