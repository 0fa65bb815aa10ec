#pragma once

#include <string>

namespace platform {

// Whether a file of that name exists. A directory (or, where the system has them, a device or a
// FIFO) of that name does not count.
bool FileExists(const std::string& path);

// Whether following the links in `path` never ends (a link that leads back to itself), so that
// the name cannot be resolved to a file at all.
bool IsLinkLoop(const std::string& path);

}  // namespace platform
