#pragma once

// Open files of the POSIX backends, read whole and written.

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

// The longest file read: settings files and registry export files are small text files, and a
// longer file of that name is none of them. Reading one whole thus takes memory of this order.
constexpr std::size_t kMostBytesRead = 16 * 1024 * 1024;

// All bytes of `file`; nothing after a read error, and for a file longer than kMostBytesRead,
// which is not read at all (or, should it grow while it is read, not read further).
std::optional<std::string> ReadWhole(const RegularFile& file);

// Writes all of `bytes` at `offset`, or to the file's position when `offset` is nothing.
bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> offset = std::nullopt);

}  // namespace platform::posix
