/*
 * Checks how the Firebird instance directory is looked up, using real registry export text instead
 * of a fake. Each case may write its text to a file in a temporary folder; an ExportedRegistry is
 * opened on that path and handed to the lookup, which must either return the expected directory or
 * raise the expected message.
 */
#include "app/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "platform/posix/exported_registry.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

struct LookupCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no registry file
    std::string expected;             // the instance directory, or the error's message
    bool raises = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

// Ends just after the section header's line break, so a value line appended to it belongs to that
// key.
const std::string kKey =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances]\r\n";
const std::string kDataTypeError = "Invalid data type for 'DefaultInstance'";

// The data is pasted unquoted after the equals sign, so a string case must bring its own quotes,
// while dword and hex forms go in as they are.
LookupCase Value(const char* name, const std::string& data, std::string expected,
                 bool raises = false) {
    return {name, kKey + "\"DefaultInstance\"=" + data + "\r\n", std::move(expected), raises};
}

class InstanceDirLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(InstanceDirLookup, FollowsTheRegistryValue) {
    const LookupCase& c = GetParam();
    test_support::TempDir dir;
    const auto file = dir / "registry.reg";
    if (c.file) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the registry opens it.
        std::ofstream(file, std::ios::binary) << *c.file;
    }
    const platform::ExportedRegistry registry(file.string());
    if (c.raises) {
        try {
            app::GetFirebirdInstanceDir(registry);
            // Without this, a lookup that returned normally would let a raising case pass.
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.expected);
        }
    } else {
        EXPECT_EQ(app::GetFirebirdInstanceDir(registry), c.expected);
    }
}

// Wide strings are given as little-endian byte pairs: 2f,00,61,00,00,00 is "/a" and its
// terminator, so the 62,00 that follows must be dropped. Data of zero length gives an empty
// directory even for binary and none types, while a single byte of type none raises. The case
// names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceDirLookup,
    ::testing::Values(
        LookupCase{"NoRegistryFile", std::nullopt, ""},
        LookupCase{"NoKey",
                   "Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project]\r\n"
                   "\"DefaultInstance\"=\"/opt/firebird\"\r\n",
                   ""},
        LookupCase{"NoValue", kKey + "\"Other\"=\"/opt/firebird\"\r\n", ""},
        Value("String", "\"/opt/firebird\"", "/opt/firebird"),
        Value("StringWithTrailingSeparator", "\"/opt/firebird/\"", "/opt/firebird/"),
        Value("EmptyString", "\"\"", ""),
        Value("ExpandStringLeftUnexpanded",
              "hex(2):24,00,7b,00,46,00,42,00,7d,00,2f,00,25,00,46,00,42,00,25,00,00,00",
              "${FB}/%FB%"),
        Value("EndsAtTheFirstNul", "hex(1):2f,00,61,00,00,00,62,00,00,00", "/a"),
        Value("ZeroLengthExpandString", "hex(2):", ""), Value("ZeroLengthBinary", "hex:", ""),
        Value("ZeroLengthNone", "hex(0):", ""),
        Value("DWord", "dword:00000001", kDataTypeError, true),
        Value("Binary", "hex:2f,00", kDataTypeError, true),
        Value("MultiString", "hex(7):2f,00,00,00,00,00", kDataTypeError, true),
        Value("NoneWithData", "hex(0):01", kDataTypeError, true)),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
