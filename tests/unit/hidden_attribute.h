// What a file manager reads of the hidden mark the program gives a file on
// Linux: the DOS attributes Samba and Wine keep in an extended attribute.
#pragma once

#include <sys/xattr.h>

#include <cstdlib>
#include <string>

namespace quorvane::testing {

inline bool HasHiddenAttribute(const std::string& path) {
  char value[32] = {};
  const ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  return length > 0 && (std::strtoul(value, nullptr, 16) & 0x2) != 0;
}

}  // namespace quorvane::testing
