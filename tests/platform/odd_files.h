#pragma once

// Files that test how a reader copes with what it is given: names that lead to no regular file,
// and the memory a reading takes.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace platform_test {

// What stands where a file is looked for, when it is no regular file.
enum class NoFile {
    Missing,
    Directory,
    LinkToDevice,  // a link to /dev/zero: endless bytes
    Fifo,          // without a writer: an open for reading would wait for one
    InMissingFolder,
};

struct NoFileCase {
    const char* name;
    NoFile kind;
};

inline void PrintTo(const NoFileCase& c, std::ostream* out) {
    *out << c.name;
}

inline constexpr NoFileCase kNoFileCases[] = {
    {"Missing", NoFile::Missing},
    {"Directory", NoFile::Directory},
    {"LinkToDevice", NoFile::LinkToDevice},
    {"Fifo", NoFile::Fifo},
    {"InMissingFolder", NoFile::InMissingFolder},
};

// Puts a thing of that kind at `dir`/`name` and returns its path.
std::filesystem::path MakeNoFile(const std::filesystem::path& dir, const std::string& name,
                                 NoFile kind);

// Whether the thing is still what MakeNoFile made.
bool IsStillNoFile(const std::filesystem::path& path, NoFile kind);

// The most memory this process has held (resident) since the last Reset, above what it held
// then.
class PeakMemory {
  public:
    PeakMemory() { Reset(); }
    void Reset();
    long GrowthKiB() const;

  private:
    long resident_at_reset_kib_ = 0;
};

// A file of `size` bytes that takes no room on the disk: all NUL bytes but `tail` at its end.
void MakeSparseFile(const std::filesystem::path& file, std::uintmax_t size,
                    const std::string& tail);

}  // namespace platform_test
