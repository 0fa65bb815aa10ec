/*
 * Checks the lookup of a key and its values in the text that the registry editor exports. The
 * tests put together the bytes of an export in memory, from a version header, bracketed key lines
 * and value lines, and hand them to FindExportedKey through KeyIn, so no file is touched. A
 * parameterized test compares the type and raw data read from each notation of a value. Two
 * further tests settle which keys open and which values an opened key gives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/text/registry_export.h"

namespace {

using platform::RegistryType;

// The path names no hive, while the key line below begins with HKEY_LOCAL_MACHINE.
constexpr std::string_view kInstances = "\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
const std::string kV5 = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kInstancesLine =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances]\r\n";

// The registry editor writes its files in UTF-16LE with a byte-order mark; ASCII is enough here.
std::string AsciiToUtf16Le(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        // The zero comes second because the low byte goes first: "R" becomes 52 00.
        bytes += '\0';
    }
    return bytes;
}

// The key at `path` in a file of these bytes.
std::unique_ptr<platform::RegistryKey> KeyIn(const std::string& bytes,
                                             std::string_view path = kInstances) {
    return platform::FindExportedKey(bytes, path);
}

// The value of DefaultInstance, failing the test when the key does not open.
std::optional<platform::RegistryValue> DefaultInstance(const std::string& bytes) {
    const auto key = KeyIn(bytes);
    // ASSERT_NE returns without a value and cannot be used in a function that returns one, so a
    // null key is recorded here and handled again in the next line.
    EXPECT_NE(key, nullptr);
    return key ? key->QueryValue("DefaultInstance") : std::nullopt;
}

// `file` holds the bytes of the export, not a path; `data` is the expected raw data, for strings
// with the terminating zero.
struct ValueCase {
    const char* name;
    std::string file;
    RegistryType type;
    std::string data;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in messages in
// place of a dump of the struct's bytes.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportedRegistryValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExportedRegistryValue, ReadsTypeAndDataAsTheNarrowInterfaceGivesThem) {
    const auto value = DefaultInstance(GetParam().file);
    // Stops here when there is no value, as the next lines dereference it.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, GetParam().type);
    EXPECT_EQ(value->data, GetParam().data);
}

using namespace std::string_literals;

// Data with zero bytes needs the `s` suffix, since a plain literal would be cut at its first zero.
// The number 0000012a comes out low byte first, as 2a 01 00 00. In a Version 5.00 file hex(2)
// lists UTF-16LE units, so d0,00 is U+00D0 and becomes C3 90 in UTF-8; under REGEDIT4 it lists
// single bytes. The two bytes of hex(b) come back as they are, though a QWord has eight.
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

TEST(ExportedRegistry, KeysOpenOnlyWhenListed) {
    // A key exists when listed itself or through a subkey; no other key opens, nor any in an empty
    // file.
    EXPECT_NE(KeyIn(kV5 + kInstancesLine), nullptr);
    EXPECT_NE(KeyIn(kV5 + kInstancesLine, "SOFTWARE\\Firebird Project\\Firebird Server\\Instances"),
              nullptr);
    // Only the subkey has a line of its own here, which is enough for its parent to open.
    EXPECT_NE(KeyIn(kV5 + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\"
                          "Instances\\Sub]\r\n"),
              nullptr);
    // "InstancesX" begins with the wanted name, so a comparison of prefixes that ignored where a
    // name ends would open it.
    EXPECT_EQ(KeyIn(kV5 + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\"
                          "InstancesX]\r\n\"DefaultInstance\"=\"/x\"\r\n"),
              nullptr);
    EXPECT_EQ(KeyIn(kV5 + "[HKEY_CURRENT_USER\\SOFTWARE\\Firebird Project\\Firebird Server\\"
                          "Instances]\r\n\"DefaultInstance\"=\"/x\"\r\n"),
              nullptr);
    // Dropping the first "[" turns the line into "[-HKEY_LOCAL_MACHINE...", the notation for
    // deleting a key, which must not count as listing it.
    EXPECT_EQ(KeyIn(kV5 + "[-" + kInstancesLine.substr(1)), nullptr);
    EXPECT_EQ(KeyIn(""), nullptr);
}

TEST(ExportedRegistry, ValuesOnlyOfTheirOwnKey) {
    // "Gone" is set and then removed by "=-", "Broken" has digits that are not hexadecimal, and
    // DefaultInstance stands only under the second key.
    const auto key = KeyIn(kV5 + kInstancesLine + "\"Other\"=\"x\"\r\n@=\"default\"\r\n" +
                           "\"Gone\"=\"x\"\r\n\"Gone\"=-\r\n\"Broken\"=hex:zz\r\n" +
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Elsewhere]\r\n" +
                           "\"DefaultInstance\"=\"/elsewhere\"\r\n");
    ASSERT_NE(key, nullptr);
    // A value here would mean that the search ran on past the next key's line.
    EXPECT_FALSE(key->QueryValue("DefaultInstance").has_value());
    EXPECT_FALSE(key->QueryValue("Gone").has_value());
    EXPECT_FALSE(key->QueryValue("Broken").has_value());
    // The empty name asks for the key's default value, which the export writes as "@".
    ASSERT_TRUE(key->QueryValue("").has_value());
    EXPECT_EQ(key->QueryValue("")->data, "default"s + '\0');
    EXPECT_EQ(key->QueryValue("OTHER")->data, "x"s + '\0');
}

}  // namespace
