#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"
#include "support/temp_dir.h"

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

// --- Reading -------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    const char* section;
    const char* key;
    const char* default_value;
    std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FollowsTheRulesOfTheProfileFunctions) {
    const ReadCase& c = GetParam();
    test_support::TempDir dir;
    const fs::path file = dir / "settings.ini";
    if (c.file) {
        WriteBytes(file, *c.file);
    }
    const platform::ProfileFile profile(file.string());
    EXPECT_EQ(profile.ReadString(c.section, c.key, c.default_value), c.expected);
    if (c.file) {
        EXPECT_EQ(ReadBytes(file), *c.file) << "reading changed the file";
    }
}

const std::string kLongValue(3000, 'a');
const std::string kCut(platform::ProfileFile::kMaxValueLength, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"NoFile", std::nullopt, "main", "DB_path", "dflt", "dflt"},
        ReadCase{"EmptyFile", "", "main", "DB_path", "dflt", "dflt"},
        ReadCase{"NoSection", "[other]\nDB_path=x\n", "main", "DB_path", "dflt", "dflt"},
        ReadCase{"KeyBeforeAnySection", "DB_path=x\n[main]\n", "main", "DB_path", "d", "d"},
        ReadCase{"NoKey", "[main]\nDB_pass=x\n", "main", "DB_path", "dflt", "dflt"},
        ReadCase{"KeyWithoutEquals", "[main]\nDB_path\n", "main", "DB_path", "dflt", "dflt"},
        ReadCase{"Present", "[main]\nDB_path=/srv/db\n", "main", "DB_path", "d", "/srv/db"},
        ReadCase{"PresentButEmpty", "[main]\nDB_pass=\n", "main", "DB_pass", "dflt", ""},
        ReadCase{"EmptyWithBlanks", "[main]\nDB_pass=  \t \n", "main", "DB_pass", "dflt", ""},
        ReadCase{"NamesIgnoreCase", "[MAIN]\ndb_PATH=x\n", "Main", "DB_path", "d", "x"},
        ReadCase{"BlanksAroundNamesAndValue", " [main] \n\t DB_path \t=  a b \t\n", "main",
                 "DB_path", "d", "a b"},
        ReadCase{"BlanksAroundAskedNames", "[main]\nDB_path=x\n", " main ", " DB_path ", "d", "x"},
        ReadCase{"CrLfLines", "[main]\r\nDB_path=x\r\nDB_pass=y\r\n", "main", "DB_pass", "d", "y"},
        ReadCase{"CrOnlyLines", "[main]\rDB_path=x\rDB_pass=y\r", "main", "DB_pass", "d", "y"},
        ReadCase{"MixedLineEnds", "[main]\n\rDB_path=x\r\r\nDB_pass=y", "main", "DB_path", "d",
                 "x"},
        ReadCase{"NoFinalLineEnd", "[main]\nDB_path=x", "main", "DB_path", "d", "x"},
        ReadCase{"CtrlZIsBlank", "[main]\nDB_path=x\x1a\n", "main", "DB_path", "d", "x"},
        ReadCase{"FirstEqualsSplits", "[main]\nDB_pass=a=b\n", "main", "DB_pass", "d", "a=b"},
        ReadCase{"TextAfterSectionBracket", "[main] ; local\nDB_path=x\n", "main", "DB_path", "d",
                 "x"},
        ReadCase{"BlanksInsideBrackets", "[ main\t]\nDB_path=x\n", "main", "DB_path", "d", "x"},
        ReadCase{"BracketWithoutClose", "[main\nDB_path=x\n", "main", "DB_path", "d", "d"},
        ReadCase{"FirstSectionOnly", "[main]\na=1\n[other]\n[main]\nDB_path=x\n", "main", "DB_path",
                 "d", "d"},
        ReadCase{"FirstKeyWins", "[main]\nDB_path=x\nDB_path=y\n", "main", "DB_path", "d", "x"},
        ReadCase{"DoubleQuotes", "[main]\nDB_pass=\" pw \"\n", "main", "DB_pass", "d", " pw "},
        ReadCase{"SingleQuotes", "[main]\nDB_pass='pw'\n", "main", "DB_pass", "d", "pw"},
        ReadCase{"EmptyQuotes", "[main]\nDB_pass=\"\"\n", "main", "DB_pass", "d", ""},
        ReadCase{"UnmatchedQuotes", "[main]\nDB_pass=\"pw'\n", "main", "DB_pass", "d", "\"pw'"},
        ReadCase{"LoneQuote", "[main]\nDB_pass=\"\n", "main", "DB_pass", "d", "\""},
        ReadCase{"QuotesInside", "[main]\nDB_pass=a\"b\"\n", "main", "DB_pass", "d", "a\"b\""},
        ReadCase{"NulEndsTheValue", "[main]\nDB_path=a\0b\nDB_pass=p\n"s, "main", "DB_path", "d",
                 "a"},
        ReadCase{"NulBeforeTheQuote", "[main]\nDB_pass=\"pw\0\"\n"s, "main", "DB_pass", "d",
                 "\"pw"},
        ReadCase{"SingleByteText", "[main]\nDB_path=\xc1\xc0\xc7\xc0\n", "main", "DB_path", "d",
                 "\xc1\xc0\xc7\xc0"},
        ReadCase{"LongValueIsCut", "[main]\nDB_path=" + kLongValue + "\n", "main", "DB_path", "d",
                 kCut},
        ReadCase{"ValueOfExactlyTheLimit", "[main]\nDB_path=" + kCut + "\n", "main", "DB_path", "d",
                 kCut},
        ReadCase{"DefaultLosesTrailingSpaces", "", "main", "DB_pass", "masterkey  ", "masterkey"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ProfileReadFile, ADirectoryOfThatNameGivesTheDefault) {
    test_support::TempDir dir;
    fs::create_directory(dir / "settings.ini");
    const platform::ProfileFile profile((dir / "settings.ini").string());
    EXPECT_EQ(profile.ReadString("main", "DB_path", "dflt"), "dflt");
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

TEST(ProfileWriteFile, IsRefusedWhereNoFileCanBeWritten) {
    test_support::TempDir dir;
    fs::create_directory(dir / "settings.ini");
    EXPECT_FALSE(
        platform::ProfileFile((dir / "settings.ini").string()).WriteString("main", "k", "v"));
    EXPECT_FALSE(platform::ProfileFile((dir / "missing" / "settings.ini").string())
                     .WriteString("main", "k", "v"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// --- What counts as the settings file ----------------------------------------------------

// A device that never ends and a FIFO without a writer are no settings file: reading gives the
// default at once instead of growing or waiting for ever, and a write is refused.
TEST(ProfileFileKind, OnlyARegularFileIsReadOrWritten) {
    test_support::TempDir dir;
    const fs::path endless = dir / "endless.ini";
    const fs::path fifo = dir / "fifo.ini";
    fs::create_symlink("/dev/zero", endless);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0) << std::strerror(errno);
    for (const fs::path& file : {endless, fifo}) {
        const platform::ProfileFile profile(file.string());
        EXPECT_EQ(profile.ReadString("main", "DB_path", "dflt"), "dflt") << file;
        EXPECT_FALSE(profile.WriteString("main", "DB_path", "v")) << file;
    }
    EXPECT_TRUE(fs::is_symlink(endless));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// --- Encodings ------------------------------------------------------------------------------

std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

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

TEST(ProfileWriteFailure, OnAFullFileSystemLeavesTheFileAsItWas) {
    test_support::TempDir dir;
    const SmallFileSystem small(dir / "fs");
    if (!small.mounted()) {
        if (geteuid() != 0) {
            GTEST_SKIP() << "mounting a file system needs root: " << small.error();
        }
        FAIL() << "cannot mount a small file system: " << small.error();
    }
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

// The new contents replace the file the settings name leads to, which keeps its permissions
// and owner; the link stays a link.
TEST(ProfileWriteReplace, KeepsLinkPermissionsAndOwner) {
    test_support::TempDir dir;
    fs::create_directory(dir / "real");
    const fs::path real = dir / "real" / "settings.ini";
    const fs::path link = dir / "settings.ini";
    WriteBytes(real, "[main]\nDB_path=\n");
    fs::create_symlink(real, link);
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const bool as_root = geteuid() == 0;
    const uid_t owner = as_root ? 65534 : geteuid();  // nobody, where the test may give it away
    ASSERT_EQ(chown(real.c_str(), owner, static_cast<gid_t>(-1)), 0) << std::strerror(errno);

    ASSERT_TRUE(platform::ProfileFile(link.string()).WriteString("main", "DB_path", "v"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "[main]\nDB_path=v\n");
    struct stat status {};
    ASSERT_EQ(stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_uid, owner);
}

}  // namespace
