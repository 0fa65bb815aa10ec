#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "odd_files.h"
#include "platform/posix/exported_registry.h"
#include "platform/posix/file_descriptor.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::RegistryType;

constexpr const char* kInstances = "\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
const std::string kV5 = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kInstancesLine =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances]\r\n";

// The registry editor writes its files in UTF-16LE with a byte-order mark; ASCII is enough here.
std::string AsciiToUtf16Le(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

class ExportedRegistryTest : public ::testing::Test {
  protected:
    platform::ExportedRegistry WithFile(const std::string& bytes) {
        std::ofstream(file_, std::ios::binary) << bytes;
        return platform::ExportedRegistry(file_.string());
    }
    // The value of DefaultInstance, failing the test when the key does not open.
    std::optional<platform::RegistryValue> DefaultInstance(const std::string& bytes) {
        const auto key = WithFile(bytes).OpenLocalMachineKey(kInstances);
        EXPECT_NE(key, nullptr);
        return key ? key->QueryValue("DefaultInstance") : std::nullopt;
    }

    test_support::TempDir dir_;
    fs::path file_ = dir_ / "registry.reg";
};

struct ValueCase {
    const char* name;
    std::string file;
    RegistryType type;
    std::string data;
};

void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportedRegistryValue : public ExportedRegistryTest,
                              public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ExportedRegistryValue, ReadsTypeAndDataAsTheNarrowInterfaceGivesThem) {
    const auto value = DefaultInstance(GetParam().file);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, GetParam().type);
    EXPECT_EQ(value->data, GetParam().data);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportedRegistryValue,
    ::testing::Values(
        ValueCase{"StringWithEscapes",
                  kV5 + kInstancesLine +
                      "\"DefaultInstance\"=\"C:\\\\Program Files\\\\Firebird \\\"3\\\"\\\\\"\r\n",
                  RegistryType::String, "C:\\Program Files\\Firebird \"3\"\\\0"s},
        ValueCase{"EmptyString", kV5 + kInstancesLine + "\"DefaultInstance\"=\"\"\r\n",
                  RegistryType::String, "\0"s},
        ValueCase{"DWord", kV5 + kInstancesLine + "\"DefaultInstance\"=dword:0000012a\r\n",
                  RegistryType::DWord, "\x2a\x01\0\0"s},
        ValueCase{"Binary", kV5 + kInstancesLine + "\"DefaultInstance\"=hex:de,AD,00\r\n",
                  RegistryType::Binary, "\xde\xad\0"s},
        ValueCase{"EmptyBinary", kV5 + kInstancesLine + "\"DefaultInstance\"=hex:\r\n",
                  RegistryType::Binary, ""},
        ValueCase{"ExpandStringFromUtf16",
                  kV5 + kInstancesLine +
                      "\"DefaultInstance\"=hex(2):25,00,50,00,46,00,25,00,2f,00,d0,00,00,00\r\n",
                  RegistryType::ExpandString, "%PF%/\xc3\x90\0"s},
        ValueCase{
            "ExpandStringOverContinuedLines",
            kV5 + kInstancesLine +
                "\"DefaultInstance\"=hex(2):2f,00,6f,00,\\\r\n  70,00,74,00,\\\r\n  00,00\r\n",
            RegistryType::ExpandString, "/opt\0"s},
        ValueCase{
            "ExpandStringInRegedit4",
            "REGEDIT4\r\n\r\n" + kInstancesLine + "\"DefaultInstance\"=hex(2):2f,6f,70,74,00\r\n",
            RegistryType::ExpandString, "/opt\0"s},
        ValueCase{"AnyTypeNumber", kV5 + kInstancesLine + "\"DefaultInstance\"=hex(b):01,02\r\n",
                  RegistryType::QWord, "\x01\x02"},
        ValueCase{"NamesIgnoreCase",
                  kV5 + "[hkey_local_machine\\software\\FIREBIRD PROJECT\\Firebird Server\\"
                        "instances]\n\"defaultINSTANCE\"=\"/opt/fb\"\n",
                  RegistryType::String, "/opt/fb\0"s},
        ValueCase{"LaterLineWins",
                  kV5 + kInstancesLine + "\"DefaultInstance\"=\"/a\"\r\n" + kInstancesLine +
                      "\"DefaultInstance\"=\"/b\"\r\n",
                  RegistryType::String, "/b\0"s},
        ValueCase{"Utf16File",
                  AsciiToUtf16Le(kV5 + kInstancesLine +
                                 "; comment\r\n\"DefaultInstance\"=\"/opt/fb\"\r\n"),
                  RegistryType::String, "/opt/fb\0"s}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(ExportedRegistryTest, KeysOpenOnlyWhenListed) {
    // A key exists when listed itself or through a subkey; no other key, and no file, opens.
    EXPECT_NE(WithFile(kV5 + kInstancesLine).OpenLocalMachineKey(kInstances), nullptr);
    EXPECT_NE(WithFile(kV5 + kInstancesLine)
                  .OpenLocalMachineKey("SOFTWARE\\Firebird Project\\Firebird Server\\Instances"),
              nullptr);
    EXPECT_NE(WithFile(kV5 + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\"
                             "Instances\\Sub]\r\n")
                  .OpenLocalMachineKey(kInstances),
              nullptr);
    EXPECT_EQ(WithFile(kV5 + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\"
                             "InstancesX]\r\n\"DefaultInstance\"=\"/x\"\r\n")
                  .OpenLocalMachineKey(kInstances),
              nullptr);
    EXPECT_EQ(WithFile(kV5 + "[HKEY_CURRENT_USER\\SOFTWARE\\Firebird Project\\Firebird Server\\"
                             "Instances]\r\n\"DefaultInstance\"=\"/x\"\r\n")
                  .OpenLocalMachineKey(kInstances),
              nullptr);
    EXPECT_EQ(WithFile(kV5 + "[-" + kInstancesLine.substr(1)).OpenLocalMachineKey(kInstances),
              nullptr);
    EXPECT_EQ(WithFile("").OpenLocalMachineKey(kInstances), nullptr);
    EXPECT_EQ(
        platform::ExportedRegistry((dir_ / "missing.reg").string()).OpenLocalMachineKey(kInstances),
        nullptr);
}

TEST_F(ExportedRegistryTest, ValuesOnlyOfTheirOwnKey) {
    const auto key = WithFile(kV5 + kInstancesLine + "\"Other\"=\"x\"\r\n@=\"default\"\r\n" +
                              "\"Gone\"=\"x\"\r\n\"Gone\"=-\r\n\"Broken\"=hex:zz\r\n" +
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Elsewhere]\r\n" +
                              "\"DefaultInstance\"=\"/elsewhere\"\r\n")
                         .OpenLocalMachineKey(kInstances);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->QueryValue("DefaultInstance").has_value());
    EXPECT_FALSE(key->QueryValue("Gone").has_value());
    EXPECT_FALSE(key->QueryValue("Broken").has_value());
    ASSERT_TRUE(key->QueryValue("").has_value());
    EXPECT_EQ(key->QueryValue("")->data, "default"s + '\0');
    EXPECT_EQ(key->QueryValue("OTHER")->data, "x"s + '\0');
}

// Only a readable regular file stands in for the registry. Anything else of that name is a
// registry without keys, found at once: a device that never ends is not read until memory runs
// out, a FIFO without a writer is not waited for.
class ExportedRegistryNoFile : public ::testing::TestWithParam<platform_test::NoFileCase> {};

TEST_P(ExportedRegistryNoFile, HasNoKeys) {
    const platform_test::NoFile kind = GetParam().kind;
    test_support::TempDir dir;
    const fs::path file = platform_test::MakeNoFile(dir.path(), "registry.reg", kind);
    EXPECT_EQ(platform::ExportedRegistry(file.string()).OpenLocalMachineKey(kInstances), nullptr);
    EXPECT_TRUE(platform_test::IsStillNoFile(file, kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportedRegistryNoFile,
                         ::testing::ValuesIn(platform_test::kNoFileCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The file is read a block at a time: a mark, a line ending, a UTF-16 unit of a name or a value,
// the "\" that continues a line, may fall on the boundary between two blocks. The lines of
// each case come after a comment line long enough to bring each of their bytes in turn to the
// end of the first block.
struct BlockCase {
    const char* name;
    bool utf16;
    std::string lines;  // after the header line and the comment
};

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportedRegistryBlocks : public ExportedRegistryTest,
                               public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ExportedRegistryBlocks, AnythingOnTheBoundaryIsReadAsInAShortFile) {
    const BlockCase& c = GetParam();
    constexpr std::size_t kBlock = platform::posix::FileReader::kBlockSize;
    const std::size_t unit = c.utf16 ? 2 : 1;
    const std::size_t mark = c.utf16 ? 2 : 0;
    for (std::size_t shift = 0; shift <= c.lines.size(); ++shift) {
        // The header line, then a comment line that ends `shift` characters before the block's.
        const std::size_t comment = (kBlock - mark) / unit - kV5.size() - shift;
        const std::string text = kV5 + ";" + std::string(comment - 3, 'f') + "\r\n" + c.lines;
        const auto value = DefaultInstance(c.utf16 ? AsciiToUtf16Le(text) : text);
        ASSERT_TRUE(value.has_value()) << "shift " << shift;
        EXPECT_EQ(value->data, "/opt/firebird"s + '\0') << "shift " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportedRegistryBlocks,
    ::testing::Values(
        BlockCase{"String", false, kInstancesLine + "\"DefaultInstance\"=\"/opt/firebird\"\r\n"},
        BlockCase{"StringInUtf16File", true,
                  kInstancesLine + "\"DefaultInstance\"=\"/opt/firebird\"\r\n"},
        BlockCase{"ContinuedHexBytes", false,
                  kInstancesLine +
                      "\"DefaultInstance\"=hex(1):2f,00,6f,00,70,00,74,00,2f,00,66,00,69,00,\\\r\n"
                      "  72,00,65,00,62,00,69,00,72,00,64,00,00,00\r\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A logical line longer than a megabyte, which no registry editor writes, is passed over; the
// lines after it are read.
TEST_F(ExportedRegistryTest, PassesOverLinesTooLongToRead) {
    const std::string huge(2 << 20, 'x');
    const auto key =
        WithFile(kV5 + "[HKEY_LOCAL_MACHINE\\" + huge + "]\r\n" + kInstancesLine + "\"Huge\"=\"" +
                 huge + "\"\r\n" + "\"DefaultInstance\"=\"/opt/fb\"\r\n")
            .OpenLocalMachineKey(kInstances);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->QueryValue("Huge").has_value());
    ASSERT_TRUE(key->QueryValue("DefaultInstance").has_value());
    EXPECT_EQ(key->QueryValue("DefaultInstance")->data, "/opt/fb"s + '\0');
}

// Opening a key and reading its value go through the file a block at a time: a file far larger
// than the memory they take is read.
TEST_F(ExportedRegistryTest, ReadingNeedsNoMemoryThatGrowsWithTheFile) {
    platform_test::MakeSparseFile(file_, 256ull << 20,
                                  "\r\n" + kInstancesLine + "\"DefaultInstance\"=\"/opt/fb\"\r\n");
    platform_test::PeakMemory peak;
    const auto key = platform::ExportedRegistry(file_.string()).OpenLocalMachineKey(kInstances);
    ASSERT_NE(key, nullptr);
    const auto value = key->QueryValue("DefaultInstance");
    EXPECT_LT(peak.GrowthKiB(), 16 * 1024);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->data, "/opt/fb"s + '\0');
}

}  // namespace
