/*
 * Runs app::FirebirdInstanceFolder against an in-memory registry and checks the directory it
 * returns or the message of the error it throws. Each row of the table at the end describes one
 * registry; the single parameterized test builds it, makes the call and compares the outcome. A
 * missing key or value gives an empty directory, as does zero-length data of the types tried,
 * while data of a non-text type raises.
 */
#include "app/firebird_instance.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "fake_registry.h"

namespace {

using namespace std::string_literals;
using app_test::DWordValue;
using app_test::kFirebirdInstancesKey;
using app_test::TextValue;
using platform::RegistryType;
using platform::RegistryValue;

constexpr const char* kDefaultInstance = "DefaultInstance";
const std::string kDataTypeError = "Invalid data type for 'DefaultInstance'";

struct LookupCase {
    // Also becomes the test's name suffix, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    std::string key;         // the key that holds the value; empty: the registry has no keys
    const char* value_name;  // nullptr: the key has no values
    // Ignored when key is empty or value_name is null.
    RegistryValue value;
    std::string expected;  // the instance directory, or the error's message
    bool raises = false;
};

// GoogleTest finds this by overload and prints the case's name in its reports instead of the
// struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds a case whose value lies where the lookup expects it, so only type and data vary; cases
// about a wrong place spell out LookupCase.
LookupCase Value(const char* name, RegistryValue value, std::string expected, bool raises = false) {
    return {name,
            std::string(kFirebirdInstancesKey),
            kDefaultInstance,
            std::move(value),
            std::move(expected),
            raises};
}

class InstanceDirLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(InstanceDirLookup, FollowsTheRegistryValue) {
    const LookupCase& c = GetParam();
    app_test::FakeRegistry registry;
    if (!c.key.empty()) {
        registry.AddKey(c.key);
        if (c.value_name != nullptr) {
            registry.SetValue(c.key, c.value_name, c.value);
        }
    }
    if (c.raises) {
        try {
            app::FirebirdInstanceFolder(registry);
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            // Compares text, not pointers, since expected is a std::string.
            EXPECT_EQ(error.what(), c.expected);
        }
    } else {
        EXPECT_EQ(app::FirebirdInstanceFolder(registry), c.expected);
    }
}

// The s suffix keeps embedded NULs: "/a\0b\0"s is five bytes, of which the lookup returns "/a".
INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceDirLookup,
    ::testing::Values(
        LookupCase{"NoKey", "", nullptr, TextValue(""), ""},
        LookupCase{"ValueInTheParentKey", "\\SOFTWARE\\Firebird Project", kDefaultInstance,
                   TextValue("/opt/firebird"), ""},
        LookupCase{"NoValue", std::string(kFirebirdInstancesKey), "Other",
                   TextValue("/opt/firebird"), ""},
        Value("String", TextValue("/opt/firebird"), "/opt/firebird"),
        Value("StringWithTrailingSeparator", TextValue("/opt/firebird/"), "/opt/firebird/"),
        Value("EmptyString", TextValue(""), ""),
        Value("ExpandStringLeftUnexpanded", TextValue("${FB}/%FB%", RegistryType::ExpandString),
              "${FB}/%FB%"),
        Value("EndsAtTheFirstNul", {RegistryType::String, "/a\0b\0"s}, "/a"),
        Value("StoredWithoutNul", {RegistryType::String, "/opt/firebird"}, "/opt/firebird"),
        Value("ZeroLengthExpandString", {RegistryType::ExpandString, ""}, ""),
        Value("ZeroLengthBinary", {RegistryType::Binary, ""}, ""),
        Value("ZeroLengthNone", {RegistryType::None, ""}, ""),
        Value("DWord", DWordValue(1), kDataTypeError, true),
        Value("Binary", {RegistryType::Binary, "/\0"s}, kDataTypeError, true),
        Value("MultiString", {RegistryType::MultiString, "/\0\0"s}, kDataTypeError, true),
        Value("NoneWithData", {RegistryType::None, "\x01"}, kDataTypeError, true)),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
