#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/posix/ini_encoding.h"
#include "platform/posix/ini_text.h"
#include "platform/program_file.h"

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

// The file's bytes when it is a regular file that can be read; nothing for anything else (a
// directory, a device such as /dev/zero, a FIFO, a socket), which reads as no settings file.
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
std::optional<std::string> ReadRegularFile(const std::string& name) {
    const FileDescriptor file(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return ReadAll(file.get());
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// A new settings file. A write that fails removes what it created.
bool CreateFile(const std::string& name, std::string_view bytes) {
    FileDescriptor file(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) {
        return false;
    }
    if (WriteAll(file.get(), bytes) && fsync(file.get()) == 0 && file.Close()) {
        return true;
    }
    unlink(name.c_str());
    return false;
}

// Replaces the contents of the regular file `name` in one step: the new bytes go to a new file
// in the same folder, which takes the old one's permissions and owner, reaches the disk, and is
// then renamed over the old one. A failure at any point leaves the old file as it was.
// Returns nothing when the folder does not let a new file be made there.
std::optional<bool> ReplaceFile(const std::string& name, const struct stat& old_status,
                                std::string_view bytes) {
    const std::string folder = DirectoryOf(name);
    std::string temporary = folder + ".settings-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) {
            return std::nullopt;
        }
        return false;
    }
    FileDescriptor file(fd);
    // Keeping the owner needs rights that an ordinary user lacks for another's file; the
    // permissions are kept in any case.
    [[maybe_unused]] const int chown_result = fchown(fd, old_status.st_uid, old_status.st_gid);
    const bool written = fchmod(fd, old_status.st_mode & 07777) == 0 && WriteAll(fd, bytes) &&
                         fsync(fd) == 0 && file.Close() &&
                         rename(temporary.c_str(), name.c_str()) == 0;
    if (!written) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) {
        fsync(directory.get());
    }
    return true;
}

// For a file that may be written in a folder that may not: the space the new contents need is
// reserved first, so that a full disk refuses the write before any byte changes; then only the
// bytes from the first change on are written again.
bool RewriteInPlace(FileDescriptor& file, std::string_view old_bytes, std::string_view bytes) {
    if (bytes.size() > old_bytes.size() &&
        posix_fallocate(file.get(), 0, static_cast<off_t>(bytes.size())) != 0) {
        return false;
    }
    const auto offset = static_cast<std::size_t>(
        std::mismatch(old_bytes.begin(), old_bytes.end(), bytes.begin(), bytes.end()).second -
        bytes.begin());
    if (!WriteAllAt(file.get(), bytes.substr(offset), offset)) {
        return false;
    }
    if (bytes.size() < old_bytes.size() &&
        ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) {
        return false;
    }
    return fsync(file.get()) == 0 && file.Close();
}

// The file a write changes: the settings file itself, or the file its links lead to.
std::optional<std::string> RealFileName(const std::string& name) {
    char resolved[PATH_MAX];
    if (realpath(name.c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved);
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
    const std::optional<std::string> bytes = ReadRegularFile(file_name_);
    if (!bytes) {
        return CopyEntry(default_value);
    }
    const std::optional<std::string> value =
        ini::FindValue(ini::DecodeFile(*bytes).text, section, key);
    return CopyEntry(value ? std::string_view(*value) : default_value);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) const {
    struct stat link_status {};
    if (lstat(file_name_.c_str(), &link_status) != 0) {
        return errno == ENOENT && CreateFile(file_name_, ini::WithValue("", section, key, value));
    }
    // Only a regular file is ever replaced, the one the name's links lead to. Opening it for
    // writing is the test that it may be written: a file that may not stays as it was.
    const std::optional<std::string> real_name = RealFileName(file_name_);
    if (!real_name) {
        return false;
    }
    FileDescriptor file(open(real_name->c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    const std::optional<std::string> old_bytes = ReadAll(file.get());
    if (!old_bytes) {
        return false;
    }
    const ini::DecodedFile decoded = ini::DecodeFile(*old_bytes);
    const std::string bytes =
        ini::EncodeFile(decoded.encoding, ini::WithValue(decoded.text, section, key, value));
    if (bytes == *old_bytes) {
        return file.Close();
    }
    if (const std::optional<bool> replaced = ReplaceFile(*real_name, status, bytes)) {
        return *replaced;
    }
    return RewriteInPlace(file, *old_bytes, bytes);
}

}  // namespace platform
