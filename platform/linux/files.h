// Loading a library from memory, which only Linux offers among the systems
// the program runs on.
#pragma once

#include <cstddef>

namespace quorvane::platform::linux_os {

// Loads a shared library from its image in memory, leaving no file on disk;
// null if the image is no loadable library. The name shows in the process's
// memory maps. The library stays loaded for the life of the process.
void* LoadLibraryImage(const char* name, const unsigned char* data, std::size_t size);

}  // namespace quorvane::platform::linux_os
