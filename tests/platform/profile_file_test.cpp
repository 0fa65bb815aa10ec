#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "odd_files.h"
#include "platform/posix/file_descriptor.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// --- Reading -------------------------------------------------------------------------------
// The rules of reading are held by the settings corpus (tests/settings_corpus) with the answers
// of the Windows functions; here only what it does not hold.

// A tab inside the brackets is a blank around the section's name, as a space is.
TEST(ProfileRead, BlanksInsideTheBracketsAreNoPartOfTheName) {
    test_support::TempDir dir;
    const fs::path file = dir / "settings.ini";
    WriteBytes(file, "[ main\t]\nDB_path=x\n");
    EXPECT_EQ(platform::ProfileFile(file.string()).ReadString("main", "DB_path", "d"), "x");
}

// --- Writing -------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheValueItWrites) {
    const WriteCase& c = GetParam();
    test_support::TempDir dir;
    const fs::path file = dir / "settings.ini";
    if (c.before) {
        WriteBytes(file, *c.before);
    }
    const platform::ProfileFile profile(file.string());
    ASSERT_TRUE(profile.WriteString("main", c.key, c.value));
    EXPECT_EQ(ReadBytes(file), c.after);
    EXPECT_EQ(profile.ReadString("main", c.key, "not written"), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        // A text without line endings gets Windows' own.
        WriteCase{"CreatesTheFile", std::nullopt, "DB_path", "/srv/DB",
                  "[main]\r\nDB_path=/srv/DB\r\n"},
        WriteCase{"FillsAnEmptyFile", "", "DB_path", "/srv/DB", "[main]\r\nDB_path=/srv/DB\r\n"},
        WriteCase{"AppendsTheSectionInTheFilesLineEnding", "[other]\r\nx=1\r\n", "DB_path", "v",
                  "[other]\r\nx=1\r\n[main]\r\nDB_path=v\r\n"},
        WriteCase{"EndsALastLineWithoutLineEnd", "[other]\nx=1", "DB_path", "v",
                  "[other]\nx=1\n[main]\nDB_path=v\n"},
        WriteCase{"ReplacesAValueInCrOnlyLines", "[main]\rDB_path=old\rDB_pass=p\r", "DB_path",
                  "new", "[main]\rDB_path=new\rDB_pass=p\r"},
        WriteCase{"AppendsAfterACrOnlyLastLine", "[other]\rx=1\r", "DB_path", "v",
                  "[other]\rx=1\r[main]\r\nDB_path=v\r\n"},
        WriteCase{"ReplacesTheValueInPlace",
                  "; settings\r\n[Main]\r\n  db_PATH = old value  \r\nDB_pass=p\r\n", "DB_path",
                  "new", "; settings\r\n[Main]\r\n  db_PATH = new  \r\nDB_pass=p\r\n"},
        WriteCase{"ShrinksTheFile", "[main]\nDB_path=a much longer old value\nDB_pass=p\n",
                  "DB_path", "v", "[main]\nDB_path=v\nDB_pass=p\n"},
        WriteCase{"KeepsAnEmptyValueAsKeyEquals", "[main]\r\nDB_path=/srv/DB\r\n", "DB_path", "",
                  "[main]\r\nDB_path=\r\n"},
        WriteCase{"FillsAnEmptyValue", "[main]\nDB_path=\nDB_pass=p\n", "DB_path", "/srv/DB",
                  "[main]\nDB_path=/srv/DB\nDB_pass=p\n"},
        WriteCase{"AddsTheKeyAfterTheSectionsLastLine",
                  "[main]\r\nDB_pass=p\r\n\r\n[other]\r\ny=2\r\n", "DB_path", "v",
                  "[main]\r\nDB_pass=p\r\nDB_path=v\r\n\r\n[other]\r\ny=2\r\n"},
        WriteCase{"AddsTheKeyBelowABareSectionLine", "[main]", "DB_path", "v",
                  "[main]\r\nDB_path=v\r\n"},
        WriteCase{"GivesAKeyWithoutEqualsItsValue", "[main]\r\nDB_path\r\n", "DB_path", "v",
                  "[main]\r\nDB_path=v\r\n"},
        WriteCase{"FindsASectionWithBlanksInsideItsBrackets", "[ main ]\r\nDB_path=x\r\n",
                  "DB_path", "v", "[ main ]\r\nDB_path=v\r\n"},
        WriteCase{"WritesIntoTheFirstSectionOfThatName", "[main]\na=1\n[main]\nDB_path=x\n",
                  "DB_path", "v", "[main]\na=1\nDB_path=v\n[main]\nDB_path=x\n"},
        WriteCase{"KeepsOtherBytes", "\xc0\xc1\r\n[main]\r\nDB_path=x\r\n\xc2=\xc3", "DB_path",
                  "\xc4", "\xc0\xc1\r\n[main]\r\nDB_path=\xc4\r\n\xc2=\xc3"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// What a write stores reads back as it was written, or ReadsBackUnchanged says that it does not.
TEST(ProfileWrite, ReadsBackUnchangedSaysWhetherAValueReadsBackAsWritten) {
    const std::string values[] = {"", "/srv/DB", "C:\\Program Files\\DB", "a b", "a=b", "\"q", "q'",
                                  "\"q'", std::string(platform::ProfileFile::kMaxValueLength, 'a'),
                                  // These do not read back: a line break or a NUL, blanks around
                                  // the value, matching quotes, more than a read returns.
                                  "a\nb", "a\rb", "a\0b"s, " a", "a\t",
                                  "\x1a"
                                  "a",
                                  "a\x1a", "\"q\"", "'q'",
                                  std::string(platform::ProfileFile::kMaxValueLength + 1, 'a')};
    test_support::TempDir dir;
    const platform::ProfileFile profile((dir / "settings.ini").string());
    for (const std::string& value : values) {
        ASSERT_TRUE(profile.WriteString("main", "DB_path", value));
        EXPECT_EQ(profile.ReadString("main", "DB_path", "dflt") == value,
                  platform::ProfileFile::ReadsBackUnchanged(value))
            << value;
    }
}

// --- What counts as the settings file -------------------------------------------------------

// Only a regular file is a settings file. Anything else of that name reads as no file, at once:
// a device that never ends is not read until memory runs out, a FIFO without a writer is not
// waited for. A write creates a missing file and is refused for the rest, which stays as it was.
class ProfileNoFile : public ::testing::TestWithParam<platform_test::NoFileCase> {};

TEST_P(ProfileNoFile, ReadsAsNoFileAndIsWrittenOnlyWhenMissing) {
    const platform_test::NoFile kind = GetParam().kind;
    test_support::TempDir dir;
    const fs::path file = platform_test::MakeNoFile(dir.path(), "settings.ini", kind);
    const platform::ProfileFile profile(file.string());

    EXPECT_FALSE(profile.Exists());
    EXPECT_EQ(profile.ReadString("main", "DB_path", "dflt"), "dflt");
    EXPECT_TRUE(platform_test::IsStillNoFile(file, kind));

    const bool created = kind == platform_test::NoFile::Missing;
    EXPECT_EQ(profile.WriteString("main", "DB_path", "v"), created);
    if (created) {
        EXPECT_EQ(ReadBytes(file), "[main]\r\nDB_path=v\r\n");
    } else {
        EXPECT_TRUE(platform_test::IsStillNoFile(file, kind));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProfileNoFile, ::testing::ValuesIn(platform_test::kNoFileCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// --- Encodings ------------------------------------------------------------------------------

struct EncodingCase {
    const char* name;
    std::string before;
    const char* key;
    std::string read;   // what reading `key` gives before the write
    const char* value;  // then written as `key`
    std::string after;  // the file's bytes afterwards
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ProfileEncoding, ReadsAndWritesTheFileInItsOwnEncoding) {
    const EncodingCase& c = GetParam();
    test_support::TempDir dir;
    const fs::path file = dir / "settings.ini";
    WriteBytes(file, c.before);
    const platform::ProfileFile profile(file.string());
    EXPECT_EQ(profile.ReadString("main", c.key, "dflt"), c.read);
    ASSERT_TRUE(profile.WriteString("main", c.key, c.value));
    EXPECT_EQ(ReadBytes(file), c.after);
    EXPECT_EQ(profile.ReadString("main", c.key, "dflt"), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileEncoding,
    ::testing::Values(EncodingCase{"Utf16ValueReplaced",
                                   Utf16Le(u"[main]\r\nDB_path=C:\\Ворталон\r\nDB_pass=p\r\n"),
                                   "DB_path", "C:\\Ворталон", "/srv/DB",
                                   Utf16Le(u"[main]\r\nDB_path=/srv/DB\r\nDB_pass=p\r\n")},
                      EncodingCase{"Utf16KeyAdded", Utf16Le(u"[main]\r\nDB_pass=пароль\r\n"),
                                   "DB_path", "dflt", "",
                                   Utf16Le(u"[main]\r\nDB_pass=пароль\r\nDB_path=\r\n")},
                      EncodingCase{"Utf16SectionAdded", Utf16Le(u"[other]\nx=1\n"), "DB_path",
                                   "dflt", "Б", Utf16Le(u"[other]\nx=1\n[main]\nDB_path=Б\n")},
                      EncodingCase{"Utf16MarkOnly", "\xFF\xFE", "DB_path", "dflt", "v",
                                   Utf16Le(u"[main]\r\nDB_path=v\r\n")},
                      // A UTF-8 mark belongs to the first line, whose section is then not found.
                      EncodingCase{"Utf8MarkIsNoMark", "\xEF\xBB\xBF[main]\nDB_path=Б\n", "DB_path",
                                   "dflt", "v",
                                   "\xEF\xBB\xBF[main]\nDB_path=Б\n[main]\nDB_path=v\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// --- Size ------------------------------------------------------------------------------------
// A settings file is a small text file, read whole: a file longer than the limit is no settings
// file. It reads as a missing one, a write leaves it as it is, and it is not read at all, so that
// however long it is, it takes no memory. A write that would take a file over the limit is
// refused, so that what a write stores can always be read back.
TEST(ProfileFileSize, AFileOverTheLimitIsNoSettingsFile) {
    constexpr std::uintmax_t kLimit = 16 * 1024 * 1024;  // 16 MiB
    const std::string tail = "\r\n[main]\r\nDB_pass=pw\r\n";
    test_support::TempDir dir;
    const fs::path file = dir / "settings.ini";
    const platform::ProfileFile profile(file.string());

    platform_test::MakeSparseFile(file, kLimit, tail);
    EXPECT_TRUE(profile.Exists());
    EXPECT_EQ(profile.ReadString("main", "DB_pass", "dflt"), "pw") << "a file at the limit";
    EXPECT_TRUE(profile.WriteString("main", "DB_pass", "p2")) << "the same length";
    EXPECT_FALSE(profile.WriteString("main", "DB_path", "/srv/DB")) << "over the limit";
    EXPECT_EQ(fs::file_size(file), kLimit);
    EXPECT_EQ(profile.ReadString("main", "DB_pass", "dflt"), "p2");

    platform_test::MakeSparseFile(file, kLimit + 1, tail);
    EXPECT_FALSE(profile.Exists());
    EXPECT_EQ(profile.ReadString("main", "DB_pass", "dflt"), "dflt");
    EXPECT_FALSE(profile.WriteString("main", "DB_pass", "p2"));
    EXPECT_EQ(fs::file_size(file), kLimit + 1);

    platform_test::MakeSparseFile(file, 2ull << 30, tail);
    platform_test::PeakMemory peak;
    EXPECT_EQ(profile.ReadString("main", "DB_pass", "dflt"), "dflt");
    EXPECT_FALSE(profile.WriteString("main", "DB_pass", "p2"));
    EXPECT_LT(peak.GrowthKiB(), 1024) << "a 2 GiB file";
    EXPECT_EQ(fs::file_size(file), 2ull << 30);
}

// --- What a write keeps ---------------------------------------------------------------------
// A write replaces the file in one step where that keeps it what it was: the new contents go to a
// new file that takes the old one's owner and permissions and is renamed over it, so that a
// reader that has the file open keeps its old bytes whole, and nothing else is left beside it.
// Where replacing would split a hard link, lose the owner (another user's file that may be
// written) or is refused (a folder that takes no new file, a sticky folder), the file is
// rewritten in place and stays the same file, with its owner, permissions and links.

struct KeepCase {
    const char* name;
    // Makes the settings file in `folder` (and what lies around it); returns the name it is
    // written under.
    std::function<fs::path(const fs::path& folder)> arrange;
    bool as_ordinary_user;  // the write has the rights of an ordinary user (nobody)
    bool another_owner;     // the arrangement gives files to another user: only root can
    bool replaced;          // a new file takes the old one's place
};

void PrintTo(const KeepCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr uid_t kNobody = 65534;

fs::path SettingsFile(const fs::path& folder, mode_t mode) {
    const fs::path file = folder / "settings.ini";
    WriteBytes(file, "[main]\r\nDB_path=old\r\nDB_pass=p\r\n");
    EXPECT_EQ(chmod(file.c_str(), mode), 0);
    return file;
}

struct FileIdentity {
    ino_t inode;  // which file it is
    uid_t owner;
    gid_t group;
    mode_t mode;
    nlink_t links;
};

FileIdentity IdentityOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
    return {status.st_ino, status.st_uid, status.st_gid, status.st_mode, status.st_nlink};
}

std::set<fs::path> Entries(const fs::path& folder) {
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.insert(entry.path());
    }
    return entries;
}

// The bytes of an open file from its start.
std::string ReadFrom(int fd) {
    std::string bytes(4096, '\0');
    const ssize_t count = pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    return bytes;
}

class ProfileWriteKeeps : public ::testing::TestWithParam<KeepCase> {};

TEST_P(ProfileWriteKeeps, TheFileWhatItWas) {
    const KeepCase& c = GetParam();
    if (c.another_owner && geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    test_support::TempDir dir;
    const fs::path folder = dir / "folder";
    fs::create_directory(folder);
    const fs::path name = c.arrange(folder);
    const fs::path real = fs::canonical(name);
    const FileIdentity before = IdentityOf(real);
    const std::set<fs::path> entries = Entries(folder);

    // A longer value, then a shorter one: the file grows and shrinks.
    for (const std::string value : {"/opt/vortalon/DB", "v"}) {
        const std::string old_bytes = ReadBytes(real);
        const platform::posix::FileDescriptor opened_before(
            open(real.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(opened_before.valid());
        const ino_t inode_before = IdentityOf(real).inode;
        bool written = false;
        const auto write = [&] {
            written = platform::ProfileFile(name.string()).WriteString("main", "DB_path", value);
        };
        if (c.as_ordinary_user) {
            app_test::RunAsUnprivilegedUser(write);
        } else {
            write();
        }
        ASSERT_TRUE(written) << value;
        const std::string new_bytes = "[main]\r\nDB_path=" + value + "\r\nDB_pass=p\r\n";
        EXPECT_EQ(ReadBytes(name), new_bytes);

        const FileIdentity after = IdentityOf(real);
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(after.group, before.group);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.links, before.links);
        EXPECT_EQ(Entries(folder), entries) << "a file was left, or one went";
        if (c.replaced) {
            EXPECT_NE(after.inode, inode_before) << "not replaced";
            EXPECT_EQ(ReadFrom(opened_before.get()), old_bytes) << "a reader lost the old bytes";
        } else {
            EXPECT_EQ(after.inode, inode_before) << "the file was replaced";
            EXPECT_EQ(ReadFrom(opened_before.get()), new_bytes);
        }
    }
    if (c.as_ordinary_user) {
        // Back to a folder that the TempDir can clear.
        fs::permissions(folder, fs::perms::owner_all);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWriteKeeps,
    ::testing::Values(
        KeepCase{"OrdinaryFileIsReplaced",
                 [](const fs::path& folder) { return SettingsFile(folder, 0640); }, false, false,
                 true},
        // The link stays a link; the file it leads to is replaced, and keeps its owner.
        KeepCase{"FileBehindASymbolicLinkIsReplaced",
                 [](const fs::path& folder) {
                     fs::create_directory(folder / "real");
                     const fs::path real = SettingsFile(folder / "real", 0640);
                     if (geteuid() == 0) {
                         EXPECT_EQ(chown(real.c_str(), kNobody, static_cast<gid_t>(-1)), 0);
                     }
                     fs::create_symlink(real, folder / "link.ini");
                     return folder / "link.ini";
                 },
                 false, false, true},
        KeepCase{"HardLinkedFileIsRewrittenInPlace",
                 [](const fs::path& folder) {
                     const fs::path file = SettingsFile(folder, 0644);
                     fs::create_hard_link(file, folder / "copy.ini");
                     return file;
                 },
                 false, false, false},
        KeepCase{"FileInAFolderThatTakesNoNewFileIsRewrittenInPlace",
                 [](const fs::path& folder) {
                     const fs::path file = SettingsFile(folder, 0666);
                     fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                                 fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
                     return file;
                 },
                 true, false, false},
        // Replacing it would give it to the user who writes.
        KeepCase{"AnotherUsersWritableFileIsRewrittenInPlace",
                 [](const fs::path& folder) {
                     fs::permissions(folder, fs::perms::all);
                     return SettingsFile(folder, 0666);
                 },
                 true, true, false},
        // The folder refuses the rename over another user's file.
        KeepCase{"FileInAStickyFolderIsRewrittenInPlace",
                 [](const fs::path& folder) {
                     fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
                     return SettingsFile(folder, 0666);
                 },
                 true, true, false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// --- Failed writes leave the file as it was -------------------------------------------------

// A small file system of its own, so that the test can fill it.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const fs::path& where) : where_(where) {
        fs::create_directory(where_);
        mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") == 0;
        error_ = errno;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            umount2(where_.c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const char* error() const { return std::strerror(error_); }

    // Writes `file` until no byte more fits.
    void Fill(const fs::path& file) const {
        std::ofstream out(file, std::ios::binary);
        const std::string block(1024, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }

  private:
    fs::path where_;
    bool mounted_ = false;
    int error_ = 0;
};

// On a small file system that the test fills.
class ProfileWriteFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!small.mounted()) {
            if (geteuid() != 0) {
                GTEST_SKIP() << "mounting a file system needs root: " << small.error();
            }
            FAIL() << "cannot mount a small file system: " << small.error();
        }
    }

    test_support::TempDir dir;
    const SmallFileSystem small{dir / "fs"};
};

TEST_F(ProfileWriteFailure, OnAFullFileSystemLeavesTheFileAsItWas) {
    const fs::path file = dir / "fs" / "settings.ini";
    const std::string before = "[main]\r\nDB_path=\r\nDB_pass=masterkey\r\n" +
                               std::string(6000, ';') + "\r\n[other]\r\nx=1\r\n";
    WriteBytes(file, before);
    small.Fill(dir / "fs" / "filler");

    const platform::ProfileFile profile(file.string());
    EXPECT_FALSE(profile.WriteString("main", "DB_path", "/opt/vortalon/DB"));
    EXPECT_EQ(ReadBytes(file), before);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir / "fs")) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left.size(), 2u) << "a temporary file was left behind";

    fs::remove(dir / "fs" / "filler");
    EXPECT_TRUE(profile.WriteString("main", "DB_path", "/opt/vortalon/DB"));
    EXPECT_EQ(profile.ReadString("main", "DB_pass", "dflt"), "masterkey");
    EXPECT_EQ(profile.ReadString("other", "x", "dflt"), "1");
}

// A file with a second name (a hard link) is rewritten where it stands. The space the longer
// text needs is refused before any byte of the file changes.
TEST_F(ProfileWriteFailure, InPlaceOnAFullFileSystemLeavesTheFileAsItWas) {
    const fs::path file = dir / "fs" / "settings.ini";
    // The file ends a few bytes short of a whole number of the file system's pages, so that
    // the longer text needs a page more than the file has.
    const std::string head = "[main]\r\nDB_path=\r\nDB_pass=masterkey\r\n";
    const std::string tail = "\r\n[other]\r\nx=1\r\n";
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::string before =
        head + std::string(2 * page - 4 - head.size() - tail.size(), ';') + tail;
    WriteBytes(file, before);
    fs::create_hard_link(file, dir / "fs" / "settings-link.ini");
    small.Fill(dir / "fs" / "filler");

    const platform::ProfileFile profile(file.string());
    EXPECT_FALSE(profile.WriteString("main", "DB_path", "/opt/vortalon/DB"));
    EXPECT_EQ(ReadBytes(file), before);

    fs::remove(dir / "fs" / "filler");
    EXPECT_TRUE(profile.WriteString("main", "DB_path", "/opt/vortalon/DB"));
    EXPECT_EQ(profile.ReadString("main", "DB_path", "dflt"), "/opt/vortalon/DB");
    EXPECT_EQ(ReadBytes(dir / "fs" / "settings-link.ini"), ReadBytes(file)) << "not in place";
}

}  // namespace
