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
    return close(std::exchange(fd_, -1)) == 0;
}

std::optional<RegularFile> OpenRegularFile(const std::string& name, int flags) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    RegularFile file{FileDescriptor(open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC)), {}};
    if (!file.descriptor.valid() || fstat(file.descriptor.get(), &file.status) != 0 ||
        !S_ISREG(file.status.st_mode)) {
        return std::nullopt;
    }
    return file;
}

bool FileReader::ReadBlock(std::string& into, std::size_t most) {
    const off_t from = offset_ + static_cast<off_t>(kept_.size());
    if (end_ != kToTheEnd) {
        most = std::min(most, static_cast<std::size_t>(std::max<off_t>(end_ - from, 0)));
    }
    most = std::min(most, kBlockSize);
    if (most == 0) {
        return true;
    }
    const std::size_t size_before = into.size();
    into.resize(size_before + most);
    ssize_t count = 0;
    do {
        count = pread(fd_, into.data() + size_before, most, from);
    } while (count < 0 && errno == EINTR);
    into.resize(size_before + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    return count >= 0;
}

std::optional<std::string_view> FileReader::Next() {
    returned_.clear();
    if (!kept_.empty()) {
        returned_.swap(kept_);
    } else if (!ReadBlock(returned_, kBlockSize)) {
        return std::nullopt;
    }
    offset_ += static_cast<off_t>(returned_.size());
    return std::string_view(returned_);
}

bool FileReader::KeepAhead(off_t offset) {
    for (;;) {
        const off_t kept_to = offset_ + static_cast<off_t>(kept_.size());
        if (kept_to >= offset) {
            return true;
        }
        const std::size_t size_before = kept_.size();
        if (!ReadBlock(kept_, static_cast<std::size_t>(offset - kept_to))) {
            return false;
        }
        if (kept_.size() == size_before) {
            return true;  // the end of the file, or of the part read
        }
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
