#pragma once

#include <string>
#include <string_view>

namespace platform {

// The separator of the platform's file paths.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The full path of the running program's own file.
std::string ProgramFileName();

// The directory part of `path`, up to and including its last separator; empty when it has none.
std::string DirectoryOf(std::string_view path);

}  // namespace platform
