#pragma once

// Open files of the POSIX backends, and reading them a block at a time, so that no file needs
// memory that grows with it.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::posix {

// An open file descriptor, closed when it goes away.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, reporting whether the close succeeded: a failed close can mean lost data.
    bool Close();

  private:
    int fd_ = -1;
};

// `name` opened with `flags` (O_RDONLY or O_RDWR), with its status, when it is a regular file;
// nothing for a missing file and for anything else of that name: a directory, a device such as
// /dev/zero, a FIFO (which the open does not wait for), a socket. Links are followed.
struct RegularFile {
    FileDescriptor descriptor;
    struct stat status {};
};
std::optional<RegularFile> OpenRegularFile(const std::string& name, int flags);

// The bytes [begin, end) of a file, or from `begin` to its end, a block at a time. It reads with
// pread, so several readers of one descriptor do not disturb each other.
class FileReader {
  public:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    static constexpr off_t kToTheEnd = -1;

    FileReader(int fd, off_t begin, off_t end = kToTheEnd) : fd_(fd), offset_(begin), end_(end) {}

    // The next bytes: empty at the end, nothing after a read error.
    std::optional<std::string_view> Next();
    // Where the next bytes come from.
    off_t offset() const { return offset_; }

    // For a file that is being overwritten from its start while it is read: takes the bytes up
    // to `offset` into memory now, before the writer reaches them. Next gives them later. False
    // after a read error.
    bool KeepAhead(off_t offset);

  private:
    bool ReadBlock(std::string& into, std::size_t most);

    int fd_;
    off_t offset_;  // of the next byte Next gives
    off_t end_;
    std::string kept_;      // bytes from offset_ on, read ahead by KeepAhead
    std::string returned_;  // the bytes Next gave last
};

// Writes all of `bytes` at `offset`, or to the file's position when `offset` is nothing.
bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> offset = std::nullopt);

}  // namespace platform::posix
