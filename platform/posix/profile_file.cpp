#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/ini_encoding.h"
#include "platform/posix/ini_text.h"
#include "platform/program_file.h"

namespace platform {

namespace {

using posix::FileDescriptor;
using posix::FileReader;
using posix::RegularFile;

// --- Reading the text ------------------------------------------------------------------------

// The encoding that the file's first bytes announce; nothing after a read error.
std::optional<ini::FileEncoding> EncodingOfFile(int fd) {
    char first[2];
    const ssize_t count = pread(fd, first, sizeof first, 0);
    if (count < 0) {
        return std::nullopt;
    }
    return ini::EncodingOf(std::string_view(first, static_cast<std::size_t>(count)));
}

// Gives `scanner` the file's text a block at a time until `settled` says that the rest cannot
// change what the caller wants of it. False after a read error.
template <typename Settled>
bool ScanText(int fd, ini::FileEncoding encoding, ini::Scanner& scanner, Settled settled) {
    FileReader reader(fd, static_cast<off_t>(ini::MarkOf(encoding).size()));
    ini::TextDecoder decoder(encoding);
    while (!settled(scanner)) {
        const std::optional<std::string_view> bytes = reader.Next();
        if (!bytes) {
            return false;
        }
        if (bytes->empty()) {
            scanner.Feed(decoder.Finish());
            scanner.Finish();
            return true;
        }
        scanner.Feed(decoder.Decode(*bytes));
    }
    return true;
}

// --- Making the new bytes --------------------------------------------------------------------

// Where the new bytes of a settings file go, in order.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual bool Put(std::string_view bytes) = 0;
};

// Text passed through with an edit made in it: what comes before the edit's range, the insert,
// what comes after it.
class EditedText {
  public:
    explicit EditedText(const ini::Edit& edit) : edit_(edit) {}

    template <typename Out>
    bool Pass(std::string_view text, Out out) {
        while (!text.empty()) {
            if (!inserted_ && offset_ == edit_.begin) {
                inserted_ = true;
                if (!out(edit_.insert)) {
                    return false;
                }
            }
            std::size_t count = text.size();
            if (offset_ < edit_.begin) {
                count = std::min(count, edit_.begin - offset_);
            } else if (offset_ < edit_.end) {
                count = std::min(count, edit_.end - offset_);
                text.remove_prefix(count);  // the replaced bytes
                offset_ += count;
                continue;
            }
            if (!out(text.substr(0, count))) {
                return false;
            }
            text.remove_prefix(count);
            offset_ += count;
        }
        return true;
    }

    // The text has ended: an insert at its very end comes now.
    template <typename Out>
    bool End(Out out) {
        return inserted_ || out(edit_.insert);
    }

  private:
    const ini::Edit& edit_;
    std::size_t offset_ = 0;
    bool inserted_ = false;
};

// Gives `sink` the file's new bytes: its mark, then its text with `edit` made, in its encoding.
// The old text comes through `reader` (TextReader).
bool PutEdited(FileReader& reader, ini::FileEncoding encoding, const ini::Edit& edit,
               ByteSink& sink) {
    ini::TextDecoder decoder(encoding);
    ini::TextEncoder encoder(encoding);
    EditedText edited(edit);
    const auto put = [&](std::string_view text) { return sink.Put(encoder.Encode(text)); };
    if (!sink.Put(ini::MarkOf(encoding))) {
        return false;
    }
    for (;;) {
        const std::optional<std::string_view> bytes = reader.Next();
        if (!bytes) {
            return false;
        }
        if (bytes->empty()) {
            break;
        }
        if (!edited.Pass(decoder.Decode(*bytes), put)) {
            return false;
        }
    }
    return edited.Pass(decoder.Finish(), put) && edited.End(put) && sink.Put(encoder.Finish());
}

// How long the new bytes are, and whether they are the old ones.
class Measure final : public ByteSink {
  public:
    explicit Measure(int fd) : fd_(fd) {}

    bool Put(std::string_view bytes) override {
        if (same_ && !bytes.empty()) {
            old_.resize(bytes.size());
            same_ =
                pread(fd_, old_.data(), old_.size(), size_) == static_cast<ssize_t>(old_.size()) &&
                old_ == bytes;
        }
        size_ += static_cast<off_t>(bytes.size());
        return true;
    }

    off_t size() const { return size_; }
    bool same() const { return same_; }

  private:
    int fd_;
    off_t size_ = 0;
    bool same_ = true;
    std::string old_;
};

// Writes the new bytes to the end of a new file.
class Append final : public ByteSink {
  public:
    explicit Append(int fd) : fd_(fd) {}
    bool Put(std::string_view bytes) override { return posix::WriteAll(fd_, bytes); }

  private:
    int fd_;
};

// Writes the new bytes over the old ones of the file they are made from, from its start. Old
// bytes that the writing is about to reach are read ahead first; bytes that do not change are
// not written again.
class Overwrite final : public ByteSink {
  public:
    Overwrite(int fd, FileReader& reader) : fd_(fd), reader_(reader) {}

    bool Put(std::string_view bytes) override {
        const off_t at = offset_;
        offset_ += static_cast<off_t>(bytes.size());
        if (!reader_.KeepAhead(offset_)) {
            return false;
        }
        old_.resize(bytes.size());
        if (pread(fd_, old_.data(), old_.size(), at) == static_cast<ssize_t>(old_.size()) &&
            old_ == bytes) {
            return true;
        }
        return posix::WriteAll(fd_, bytes, at);
    }

  private:
    int fd_;
    FileReader& reader_;
    off_t offset_ = 0;
    std::string old_;
};

// --- Writing the file ------------------------------------------------------------------------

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

// The reader of a settings file's text: its bytes after the mark, up to its old end.
FileReader TextReader(const RegularFile& file, ini::FileEncoding encoding) {
    return FileReader(file.descriptor.get(), static_cast<off_t>(ini::MarkOf(encoding).size()),
                      file.status.st_size);
}

// Whether replacing the file keeps it what it was for everyone who uses it. A replaced file is
// a new file: a hard link to the old one would still show the old contents.
bool ReplacingKeepsItsLinks(const struct stat& status) {
    return status.st_nlink <= 1;
}

// Replaces the contents of the regular file `name` in one step: the new bytes go to a new file
// in the same folder, which takes the old one's owner and permissions, reaches the disk, and is
// then renamed over the old one. A failure at any point leaves the old file as it was. Nothing
// when replacing is not for this file: the folder takes no new file, the new file cannot have
// the old one's owner (another user's file that we may write), or the folder refuses the
// rename (as a sticky folder does for another user's file); the caller then rewrites it in place.
std::optional<bool> ReplaceFile(const std::string& name, const RegularFile& old_file,
                                ini::FileEncoding encoding, const ini::Edit& edit) {
    NewFileBeside replacement(name);
    if (!replacement.made()) {
        if (replacement.error() == EACCES || replacement.error() == EPERM) {
            return std::nullopt;
        }
        return false;
    }
    // fchown first: changing the owner may clear permission bits that fchmod then sets.
    const struct stat& status = old_file.status;
    if (fchown(replacement.fd(), status.st_uid, status.st_gid) != 0) {
        return std::nullopt;
    }
    FileReader reader = TextReader(old_file, encoding);
    Append sink(replacement.fd());
    if (fchmod(replacement.fd(), status.st_mode & 07777) != 0 ||
        !PutEdited(reader, encoding, edit, sink) || fsync(replacement.fd()) != 0 ||
        !replacement.Close()) {
        return false;
    }
    if (const int error = replacement.RenameTo(name); error != 0) {
        if (error == EACCES || error == EPERM) {
            return std::nullopt;
        }
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const FileDescriptor folder(
        open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        fsync(folder.get());
    }
    return true;
}

// Rewrites the file where it stands, so that it stays the same file with its owner and links.
// The space the new contents need is reserved first, so that a full disk refuses the write
// before any byte changes; then only the bytes that change are written.
bool RewriteInPlace(RegularFile& file, ini::FileEncoding encoding, const ini::Edit& edit,
                    off_t new_size) {
    const int fd = file.descriptor.get();
    const off_t old_size = file.status.st_size;
    if (new_size > old_size && posix_fallocate(fd, 0, new_size) != 0) {
        return false;
    }
    FileReader reader = TextReader(file, encoding);
    Overwrite sink(fd, reader);
    if (!PutEdited(reader, encoding, edit, sink)) {
        return false;
    }
    if (new_size < old_size && ftruncate(fd, new_size) != 0) {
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

// --- The value a read returns -----------------------------------------------------------------

// The C string of a whole text.
ini::CStringValue CStringOf(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    return {std::string(text.substr(0, ProfileFile::kMaxValueLength + 1)), text.size(),
            text.empty() ? '\0' : text.back()};
}

// The returned text, as the Windows function gives it: a C string, so ending at a NUL byte in the
// file, without matching quotes, cut to length. The head holds one byte more than the length
// returned, for the opening quote.
std::string Returned(const ini::CStringValue& value) {
    const std::string_view head = value.head;
    if (value.length >= 2 && (head.front() == '"' || head.front() == '\'') &&
        value.last == head.front()) {
        return std::string(
            head.substr(1, std::min(value.length - 2, ProfileFile::kMaxValueLength)));
    }
    return std::string(head.substr(0, ProfileFile::kMaxValueLength));
}

}  // namespace

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view default_value) const {
    // Windows drops trailing spaces of the default.
    while (!default_value.empty() && default_value.back() == ' ') {
        default_value.remove_suffix(1);
    }
    const std::optional<RegularFile> file = posix::OpenRegularFile(file_name_, O_RDONLY);
    if (!file) {
        return Returned(CStringOf(default_value));
    }
    const std::optional<ini::FileEncoding> encoding = EncodingOfFile(file->descriptor.get());
    ini::Scanner scanner(section, key, kMaxValueLength + 1);
    if (!encoding ||
        !ScanText(file->descriptor.get(), *encoding, scanner,
                  [](const ini::Scanner& s) { return s.ValueSettled(); }) ||
        !scanner.FoundValue()) {
        return Returned(CStringOf(default_value));
    }
    return Returned(scanner.FoundCString());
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
    std::optional<RegularFile> file =
        real_name ? posix::OpenRegularFile(*real_name, O_RDWR) : std::nullopt;
    if (!file) {
        return false;
    }
    const int fd = file->descriptor.get();
    const std::optional<ini::FileEncoding> encoding = EncodingOfFile(fd);
    ini::Scanner scanner(section, key);
    if (!encoding ||
        !ScanText(fd, *encoding, scanner, [](const ini::Scanner& s) { return s.EditSettled(); })) {
        return false;
    }
    const ini::Edit edit = scanner.EditFor(value);
    FileReader reader = TextReader(*file, *encoding);
    Measure measure(fd);
    if (!PutEdited(reader, *encoding, edit, measure)) {
        return false;
    }
    if (measure.same() && measure.size() == file->status.st_size) {
        return file->descriptor.Close();
    }
    if (ReplacingKeepsItsLinks(file->status)) {
        if (const std::optional<bool> replaced = ReplaceFile(*real_name, *file, *encoding, edit)) {
            return *replaced;
        }
    }
    return RewriteInPlace(*file, *encoding, edit, measure.size());
}

}  // namespace platform
