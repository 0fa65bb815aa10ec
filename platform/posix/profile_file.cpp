#include "platform/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/posix/ini_text.h"

namespace platform {

namespace {

// An open file descriptor, closed when it goes away.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, reporting whether the close succeeded: a failed close can mean lost data.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_;
};

std::optional<std::string> ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t count = read(fd, chunk, sizeof chunk);
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
}

bool WriteAllAt(int fd, std::string_view bytes, std::size_t offset) {
    while (!bytes.empty()) {
        const ssize_t count = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (count < 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += static_cast<std::size_t>(count);
    }
    return true;
}

// The returned text, as the Windows function gives it: a C string, so ending at a NUL byte in the
// file, without matching quotes, cut to length.
std::string CopyEntry(std::string_view value) {
    value = value.substr(0, value.find('\0'));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, ProfileFile::kMaxValueLength));
}

}  // namespace

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view default_value) const {
    // Windows drops trailing spaces of the default.
    while (!default_value.empty() && default_value.back() == ' ') {
        default_value.remove_suffix(1);
    }
    const FileDescriptor file(open(file_name_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return CopyEntry(default_value);
    }
    const std::optional<std::string> text = ReadAll(file.get());
    if (!text) {
        return CopyEntry(default_value);
    }
    const std::optional<std::string> value = ini::FindValue(*text, section, key);
    return CopyEntry(value ? std::string_view(*value) : default_value);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) const {
    // The file is changed in place, as Windows does: a file that may not be written stays as it
    // was and the write is refused.
    FileDescriptor file(open(file_name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!file.valid()) {
        return false;
    }
    const std::optional<std::string> text = ReadAll(file.get());
    if (!text) {
        return false;
    }
    const std::string edited = ini::WithValue(*text, section, key, value);
    // Only the bytes from the first change on are written again.
    const auto first_change =
        std::mismatch(text->begin(), text->end(), edited.begin(), edited.end()).second;
    const auto offset = static_cast<std::size_t>(first_change - edited.begin());
    if (!WriteAllAt(file.get(), std::string_view(edited).substr(offset), offset)) {
        return false;
    }
    if (edited.size() < text->size() &&
        ftruncate(file.get(), static_cast<off_t>(edited.size())) != 0) {
        return false;
    }
    return file.Close();
}

}  // namespace platform
