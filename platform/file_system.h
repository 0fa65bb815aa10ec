#pragma once

#include <string>

namespace platform {

// Whether a file of that name exists. A directory (or, where the system has them, a device or a
// FIFO) of that name does not count.
bool FileExists(const std::string& path);

}  // namespace platform
