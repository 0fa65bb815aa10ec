// The files of an unpacked release package as the program and the operator meet them: the sample
// settings.ini read back by the program's own settings reader, the note that explains the
// program's boxes with the program's own texts, the third-party notices, and on Windows each
// program's width, version information and header. VORTALON_PACKAGE_FOLDER names the unpacked
// package's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/fixed_names.h"
#include "app/operator_texts.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "platform/profile_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace names = app::names;
namespace texts = app::texts;

std::string PackageFile(std::string_view name) {
    const char* folder = std::getenv("VORTALON_PACKAGE_FOLDER");
    return std::string(folder ? folder : "(VORTALON_PACKAGE_FOLDER is not set)") + "/" +
           std::string(name);
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offsets of the line ends in `bytes` that are not the expected kind (CR LF, or a lone LF).
std::vector<std::size_t> OtherLineEnds(std::string_view bytes, bool cr_lf) {
    std::vector<std::size_t> others;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const bool cr_before = at > 0 && bytes[at - 1] == '\r';
        const bool lf_after = at + 1 < bytes.size() && bytes[at + 1] == '\n';
        if ((bytes[at] == '\n' && cr_before != cr_lf) || (bytes[at] == '\r' && !lf_after)) {
            others.push_back(at);
        }
    }
    return others;
}

// --- The sample settings.ini -----------------------------------------------------------------

const std::string kSample = PackageFile(names::kSettingsFile);

// A key's value as the program reads it, or nothing when the key is missing: a missing key
// yields the caller's default, so two reads with different defaults tell it from a present one.
std::optional<std::string> ReadBack(std::string_view key) {
    const platform::ProfileFile sample(kSample);
    const std::string once = sample.ReadString(names::kSettingsSection, key, "<one default>");
    const std::string twice = sample.ReadString(names::kSettingsSection, key, "<another one>");
    if (once != twice) {
        return std::nullopt;
    }
    return once;
}

// As the note promises: DB_path present and empty, so that the program takes the folder DB beside
// it and writes it back, and DB_pass missing, so that it takes the password the Firebird server
// is delivered with.
TEST(SampleSettings, LeavesTheDatabaseFolderEmptyAndThePasswordOut) {
    ASSERT_FALSE(Bytes(kSample).empty()) << kSample;
    EXPECT_EQ(ReadBack(names::kDatabasePathKey), std::optional<std::string>(""));
    EXPECT_EQ(ReadBack(names::kPasswordKey), std::nullopt);
}

// The keys in plain ASCII, the comments in Russian in the text of the system's programs (on
// Windows code page 1251, in which Notepad on a Russian Windows opens the file and the program
// writes it; elsewhere UTF-8), no byte-order mark (it would belong to the first line), CR LF line
// ends as installations keep the file, and every line ended.
TEST(SampleSettings, HasAsciiKeysRussianCommentsAndCrLfLineEnds) {
    const std::string bytes = Bytes(kSample);
    ASSERT_FALSE(bytes.empty()) << kSample;
    std::istringstream lines(bytes);
    std::vector<std::string> non_ascii_lines;
    for (std::string line; std::getline(lines, line);) {
        const bool ascii = std::all_of(
            line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x7F; });
        if (!ascii && !line.starts_with(";")) {
            non_ascii_lines.push_back(line);
        }
    }
    EXPECT_EQ(non_ascii_lines, std::vector<std::string>{});
#ifdef _WIN32
    const std::string password_word = "\xCF\xE0\xF0\xEE\xEB\xFC";  // "Пароль" in code page 1251
#else
    const std::string password_word = "Пароль";
#endif
    EXPECT_NE(bytes.find(password_word), std::string::npos) << "no Russian comment";
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(OtherLineEnds(bytes, true), std::vector<std::size_t>{});
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

// Besides comments, the section line and the keys the program reads.
TEST(SampleSettings, HoldsOnlyTheSectionAndTheKeysTheProgramReads) {
    std::istringstream lines(Bytes(kSample));
    const std::string section_line = "[" + std::string(names::kSettingsSection) + "]";
    const std::vector<std::string> allowed = {section_line, std::string(names::kDatabasePathKey),
                                              std::string(names::kPasswordKey)};
    std::vector<std::string> others;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        const std::string name = line == section_line ? line : line.substr(0, line.find('='));
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            others.push_back(line);
        }
    }
    EXPECT_EQ(others, std::vector<std::string>{});
}

// --- The operator's note ---------------------------------------------------------------------

const std::string kNote = PackageFile("README.txt");

struct QuotedText {
    const char* role;
    std::string text;
};

void PrintTo(const QuotedText& quoted, std::ostream* out) {
    *out << quoted.role;
}

class NoteQuotes : public testing::TestWithParam<QuotedText> {};

// The box that follows a start-up error box when the pass then finds the database closed, as the
// database layer words it.
std::string DatabaseNotOpenText() {
    db::Connection connection{std::string(names::kConnectionName)};
    db::Transaction transaction(connection, std::string(names::kReadTransactionName));
    try {
        transaction.Start();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(a transaction started on a closed connection)";
}

// The boxes, captions and names the note explains, byte for byte as this program shows them.
TEST_P(NoteQuotes, TheProgramsOwnText) {
    EXPECT_NE(Bytes(kNote).find(GetParam().text), std::string::npos)
        << "the note does not quote \"" << GetParam().text << "\"";
}

// The texts the note quotes: those of both systems, and on Linux the variable that names the
// Firebird folder, one of the client library's places.
std::vector<QuotedText> QuotedTexts() {
    std::vector<QuotedText> texts_quoted = {
        QuotedText{"final message", std::string(texts::kDone)},
        QuotedText{"application title", std::string(texts::kApplicationTitle)},
        QuotedText{"window caption", std::string(texts::kWindowCaption)},
        QuotedText{"error box caption", std::string(texts::kErrorCaption)},
        QuotedText{"no settings file", std::string(texts::kNoSettingsFile)},
        QuotedText{"no client library", std::string(texts::kNoClientLibrary)},
        QuotedText{"cannot connect", std::string(texts::kCannotConnect)},
        QuotedText{"settings write refused", std::string(texts::kUnableToWrite)},
        QuotedText{
            "registry value of another type",
            std::string(texts::kInvalidDataType) + std::string(names::kDefaultInstance) + "'"},
        QuotedText{"database not open", DatabaseNotOpenText()},
        QuotedText{"error of the update", std::string(names::kUpdateName) + ":"},
        QuotedText{"client library", std::string(names::kClientLibrary)},
        QuotedText{"instance registry key", std::string(names::kInstancesKey)},
        QuotedText{"database file", std::string(names::kDatabaseFile)},
        QuotedText{"database user", std::string(names::kDatabaseUser)},
        QuotedText{"settings section", "[" + std::string(names::kSettingsSection) + "]"},
        QuotedText{"database folder key", std::string(names::kDatabasePathKey)},
        QuotedText{"password key", std::string(names::kPasswordKey)},
        QuotedText{"default password", VORTALON_DEFAULT_PASSWORD}};
#ifndef _WIN32
    texts_quoted.push_back(
        {"Firebird folder variable", std::string(names::kFirebirdFolderVariable) + "="});
#endif
    return texts_quoted;
}

INSTANTIATE_TEST_SUITE_P(BoxesAndNames, NoteQuotes, testing::ValuesIn(QuotedTexts()),
                         [](const testing::TestParamInfo<QuotedText>& quoted) {
                             std::string name = quoted.param.role;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// On Windows the note opens in every Notepad: CR LF line ends, and a UTF-8 byte-order mark, without
// which older ones read it in the machine's code page. Elsewhere it is plain UTF-8 with LF.
TEST(Note, HasTheLineEndsAndMarkOfItsSystem) {
    const std::string bytes = Bytes(kNote);
    ASSERT_FALSE(bytes.empty()) << kNote;
#ifdef _WIN32
    constexpr bool kWindows = true;
#else
    constexpr bool kWindows = false;
#endif
    EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), kWindows);
    EXPECT_EQ(OtherLineEnds(bytes, kWindows), std::vector<std::size_t>{});
}

// --- The third-party notices ----------------------------------------------------------------

const std::string kNotices = PackageFile("THIRD-PARTY-NOTICES.txt");

// What the licences of the libraries in the programs ask to travel with them: on Windows the
// static threads library and C run time of mingw-w64 and the GCC run time's exception; on Linux,
// where those libraries are the system's own, the exception alone. And where the pictures come
// from. Written with the note's line ends and mark.
TEST(Notices, CarryTheLicencesOfWhatIsLinkedIn) {
    const std::string bytes = Bytes(kNotices);
    ASSERT_FALSE(bytes.empty()) << kNotices;
    std::vector<std::string> expected = {"GCC RUNTIME LIBRARY EXCEPTION",
                                         "assets/draw-pictures.sh"};
#ifdef _WIN32
    expected.insert(expected.end(), {"winpthreads", "Copyright (c) 2011-2016 mingw-w64 project",
                                     "Copyright (c) 2010 Lockless Inc.",
                                     "Copyright (c) 2009-2016 the mingw-w64 project"});
#endif
    std::vector<std::string> missing;
    for (const std::string& text : expected) {
        if (bytes.find(text) == std::string::npos) {
            missing.push_back(text);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(bytes.find("windows|"), std::string::npos);
    EXPECT_EQ(bytes.find("linux|"), std::string::npos);
#ifdef _WIN32
    EXPECT_EQ(OtherLineEnds(bytes, true), std::vector<std::size_t>{});
#else
    EXPECT_EQ(OtherLineEnds(bytes, false), std::vector<std::size_t>{});
#endif
}

#ifdef _WIN32
// --- The Windows programs --------------------------------------------------------------------

struct PackagedProgram {
    const char* file;
    WORD machine;
};

void PrintTo(const PackagedProgram& program, std::ostream* out) {
    *out << program.file;
}

class PackagedPrograms : public testing::TestWithParam<PackagedProgram> {};

// A field of a program's PE file header, `offset` bytes after the "PE\0\0" signature.
template <typename Field>
std::optional<Field> FileHeaderField(const std::string& bytes, std::size_t offset) {
    if (bytes.size() < 0x40) {
        return std::nullopt;
    }
    DWORD header = 0;
    bytes.copy(reinterpret_cast<char*>(&header), sizeof header, 0x3C);
    if (bytes.size() < header + 4 + offset + sizeof(Field) ||
        bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0) {
        return std::nullopt;
    }
    Field field{};
    bytes.copy(reinterpret_cast<char*>(&field), sizeof field, header + 4 + offset);
    return field;
}

constexpr std::size_t kMachineOffset = 0;        // IMAGE_FILE_HEADER::Machine
constexpr std::size_t kTimeDateStampOffset = 4;  // IMAGE_FILE_HEADER::TimeDateStamp

TEST_P(PackagedPrograms, HaveTheWidthTheirFolderNames) {
    EXPECT_EQ(FileHeaderField<WORD>(Bytes(PackageFile(GetParam().file)), kMachineOffset),
              GetParam().machine);
}

// No link time in the header, so that one commit builds the same file every time.
TEST_P(PackagedPrograms, CarryNoLinkTime) {
    EXPECT_EQ(FileHeaderField<DWORD>(Bytes(PackageFile(GetParam().file)), kTimeDateStampOffset),
              std::optional<DWORD>(0));
}

// A value of the version information's text block (Russian, code page 1251).
std::string VersionText(const std::vector<char>& information, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\041904E3\\") + name;
    if (!VerQueryValueA(information.data(), path.c_str(), &value, &length) || length == 0) {
        return "(none)";
    }
    return static_cast<const char*>(value);
}

std::string Dotted(DWORD most, DWORD least) {
    return std::to_string(HIWORD(most)) + "." + std::to_string(LOWORD(most)) + "." +
           std::to_string(HIWORD(least)) + "." + std::to_string(LOWORD(least));
}

// The version numbers and texts that the build's one place for them gives.
TEST_P(PackagedPrograms, CarryTheVersionInformation) {
    const std::string file = PackageFile(GetParam().file);
    std::vector<char> information(GetFileVersionInfoSizeA(file.c_str(), nullptr));
    ASSERT_FALSE(information.empty()) << file << " has no version information";
    ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, static_cast<DWORD>(information.size()),
                                    information.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(information.data(), "\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(Dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), VORTALON_VERSION);
    EXPECT_EQ(Dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS), VORTALON_VERSION);
    EXPECT_EQ(VersionText(information, "FileVersion"), VORTALON_VERSION);
    EXPECT_EQ(VersionText(information, "ProductVersion"), VORTALON_PRODUCT_VERSION_TEXT);
}

INSTANTIATE_TEST_SUITE_P(
    BothWidths, PackagedPrograms,
    testing::Values(PackagedProgram{"32-bit/vortalon-sql.exe", IMAGE_FILE_MACHINE_I386},
                    PackagedProgram{"64-bit/vortalon-sql.exe", IMAGE_FILE_MACHINE_AMD64}));
#endif

}  // namespace
