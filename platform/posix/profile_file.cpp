#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/posix/file_descriptor.h"
#include "platform/program_file.h"
#include "platform/text/ini.h"

namespace platform {

namespace {

using posix::FileDescriptor;
using posix::RegularFile;

// A new settings file. A write that fails removes what it created.
bool CreateFile(const std::string& name, std::string_view bytes) {
    FileDescriptor file(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) {
        return false;
    }
    if (posix::WriteAll(file.get(), bytes) && fsync(file.get()) == 0 && file.Close()) {
        return true;
    }
    unlink(name.c_str());
    return false;
}

// A new file beside the settings file, removed again unless it has taken the settings file's
// place.
class NewFileBeside {
  public:
    explicit NewFileBeside(const std::string& settings_file)
        : name_(DirectoryOf(settings_file) + ".settings-XXXXXX"),
          file_(mkostemp(name_.data(), O_CLOEXEC)),
          error_(file_.valid() ? 0 : errno) {}
    ~NewFileBeside() {
        if (created_ && !renamed_) {
            unlink(name_.c_str());
        }
    }
    NewFileBeside(const NewFileBeside&) = delete;
    NewFileBeside& operator=(const NewFileBeside&) = delete;

    // Whether it was made, and the error when not.
    bool made() const { return created_; }
    int error() const { return error_; }
    int fd() const { return file_.get(); }
    bool Close() { return file_.Close(); }
    // Takes the place of `name`; the error when it cannot.
    int RenameTo(const std::string& name) {
        renamed_ = rename(name_.c_str(), name.c_str()) == 0;
        return renamed_ ? 0 : errno;
    }

  private:
    std::string name_;
    FileDescriptor file_;
    int error_;
    bool created_ = file_.valid();
    bool renamed_ = false;
};

// Whether an error says that this user may not do it here, rather than that it failed.
bool IsRefusal(int error) {
    return error == EACCES || error == EPERM;
}

// Replaces the contents of the regular file `name` in one step: the new bytes go to a new file
// in the same folder, which takes the old one's owner and permissions, reaches the disk, and is
// then renamed over the old one. A failure at any point leaves the old file as it was. Nothing
// when replacing is not for this file: the folder takes no new file, the new file cannot have
// the old one's owner (another user's file that we may write), or the folder refuses the
// rename (as a sticky folder does for another user's file); the caller then rewrites it in place.
std::optional<bool> ReplaceFile(const std::string& name, const struct stat& status,
                                std::string_view bytes) {
    NewFileBeside replacement(name);
    if (!replacement.made()) {
        return IsRefusal(replacement.error()) ? std::nullopt : std::optional(false);
    }
    // fchown first: changing the owner may clear permission bits that fchmod then sets.
    if (fchown(replacement.fd(), status.st_uid, status.st_gid) != 0) {
        return std::nullopt;
    }
    if (fchmod(replacement.fd(), status.st_mode & 07777) != 0 ||
        !posix::WriteAll(replacement.fd(), bytes) || fsync(replacement.fd()) != 0 ||
        !replacement.Close()) {
        return false;
    }
    if (const int error = replacement.RenameTo(name); error != 0) {
        return IsRefusal(error) ? std::nullopt : std::optional(false);
    }
    // The rename itself reaches the disk with the folder.
    const FileDescriptor folder(
        open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        fsync(folder.get());
    }
    return true;
}

// How many bytes two texts share at their start, and at their end.
std::size_t SharedStart(std::string_view a, std::string_view b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                    a.begin());
}
std::size_t SharedEnd(std::string_view a, std::string_view b) {
    return static_cast<std::size_t>(
        std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend()).first - a.rbegin());
}

// Rewrites the file where it stands, so that it stays the same file with its owner and links.
// The space the new contents need is reserved first, so that a full disk refuses the write
// before any byte changes; then only the bytes that change are written: from the first change
// on, and in a file that keeps its size, up to the last.
bool RewriteInPlace(RegularFile& file, std::string_view old_bytes, std::string_view new_bytes) {
    const int fd = file.descriptor.get();
    const auto new_size = static_cast<off_t>(new_bytes.size());
    if (new_bytes.size() > old_bytes.size() && posix_fallocate(fd, 0, new_size) != 0) {
        return false;
    }
    const std::size_t begin = SharedStart(old_bytes, new_bytes);
    std::size_t end = new_bytes.size();
    if (new_bytes.size() == old_bytes.size()) {
        end -= SharedEnd(old_bytes.substr(begin), new_bytes.substr(begin));
    }
    if (!posix::WriteAll(fd, new_bytes.substr(begin, end - begin), static_cast<off_t>(begin)) ||
        (new_bytes.size() < old_bytes.size() && ftruncate(fd, new_size) != 0)) {
        return false;
    }
    return fsync(fd) == 0 && file.descriptor.Close();
}

// The file a write changes: the settings file itself, or the file its links lead to.
std::optional<std::string> RealFileName(const std::string& name) {
    char resolved[PATH_MAX];
    if (realpath(name.c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved);
}

// The settings file's text; nothing when there is no settings file: nothing of that name, no
// regular file (a directory, a device, a FIFO), a file that cannot be read, or one too long to
// be a settings file (posix::kMostBytesRead).
struct SettingsFile {
    RegularFile file;
    std::string bytes;
};
std::optional<SettingsFile> OpenSettingsFile(const std::string& name, int flags) {
    std::optional<RegularFile> file = posix::OpenRegularFile(name, flags);
    std::optional<std::string> bytes = file ? posix::ReadWhole(*file) : std::nullopt;
    if (!bytes) {
        return std::nullopt;
    }
    return SettingsFile{std::move(*file), std::move(*bytes)};
}

}  // namespace

bool ProfileFile::Exists() const {
    struct stat status {};
    return stat(file_name_.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           static_cast<std::uintmax_t>(status.st_size) <= posix::kMostBytesRead;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view default_value) const {
    // Windows drops trailing spaces of the default.
    while (!default_value.empty() && default_value.back() == ' ') {
        default_value.remove_suffix(1);
    }
    const std::optional<SettingsFile> settings = OpenSettingsFile(file_name_, O_RDONLY);
    const std::optional<std::string> value =
        settings ? ini::FindValue(ini::DecodeFile(settings->bytes).text, section, key)
                 : std::nullopt;
    return ini::AsReturned(value ? *value : default_value, kMaxValueLength);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) const {
    struct stat link_status {};
    if (lstat(file_name_.c_str(), &link_status) != 0) {
        return errno == ENOENT && CreateFile(file_name_, ini::WithValue("", section, key, value));
    }
    // Only a regular file is ever written, the one the name's links lead to. Opening it for
    // writing is the test that it may be written: a file that may not stays as it was.
    const std::optional<std::string> real_name = RealFileName(file_name_);
    std::optional<SettingsFile> settings =
        real_name ? OpenSettingsFile(*real_name, O_RDWR) : std::nullopt;
    if (!settings) {
        return false;
    }
    const ini::FileText old_text = ini::DecodeFile(settings->bytes);
    const std::string new_bytes =
        ini::EncodeFile(old_text.encoding, ini::WithValue(old_text.text, section, key, value));
    if (new_bytes == settings->bytes) {
        return settings->file.descriptor.Close();
    }
    // A longer file would no longer be a settings file.
    if (new_bytes.size() > posix::kMostBytesRead) {
        return false;
    }
    // A replaced file is a new file: a hard link to the old one would still show the old
    // contents.
    if (settings->file.status.st_nlink <= 1) {
        if (const std::optional<bool> replaced =
                ReplaceFile(*real_name, settings->file.status, new_bytes)) {
            return *replaced;
        }
    }
    return RewriteInPlace(settings->file, settings->bytes, new_bytes);
}

}  // namespace platform
