/*
 * Owns descriptors and moves whole files or buffers through them. OpenRegularFile pairs a
 * descriptor with the status taken from it, and ReadWhole sizes its first buffer by that status.
 * Reads and writes start again when a signal interrupts them and carry on after a partial
 * transfer.
 */
#include "platform/posix/file_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::posix {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool FileDescriptor::Close() {
    // The descriptor is given up before the result is known, so the destructor closes nothing a
    // second time, even after a failed close.
    return close(std::exchange(fd_, -1)) == 0;
}

std::optional<RegularFile> OpenRegularFile(const std::string& name, int flags) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    RegularFile file{FileDescriptor(open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC)), {}};
    // The status comes from the open descriptor, not from the name, so it describes the very file
    // that will be read.
    if (!file.descriptor.valid() || fstat(file.descriptor.get(), &file.status) != 0 ||
        !S_ISREG(file.status.st_mode)) {
        return std::nullopt;
    }
    return file;
}

std::optional<std::string> ReadWhole(const RegularFile& file) {
    if (file.status.st_size < 0 || static_cast<std::size_t>(file.status.st_size) > kMostBytesRead) {
        return std::nullopt;
    }
    // One byte more than the file had, to see that it has grown.
    std::string bytes(static_cast<std::size_t>(file.status.st_size) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > kMostBytesRead) {
                return std::nullopt;
            }
            // A file of 100 bytes starts with room for 101; once that is full, it doubles to 202,
            // and so on up to one byte past the limit.
            bytes.resize(std::min(2 * size, kMostBytesRead + 1));
        }
        const ssize_t count = pread(file.descriptor.get(), bytes.data() + size, bytes.size() - size,
                                    static_cast<off_t>(size));
        if (count < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (count == 0) {
            bytes.resize(size);
            return bytes;
        }
        // An interrupted read gave -1, which counts as 0 here, so the same offset is read again.
        size += static_cast<std::size_t>(std::max<ssize_t>(count, 0));
    }
}

bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> offset) {
    while (!bytes.empty()) {
        const ssize_t count = offset ? pwrite(fd, bytes.data(), bytes.size(), *offset)
                                     : write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
        if (offset) {
            *offset += count;
        }
    }
    return true;
}

}  // namespace platform::posix
