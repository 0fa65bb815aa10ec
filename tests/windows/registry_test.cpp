// The registry backend against the real registry (under Wine: the prefix's own). Each test makes
// the key and values it reads under HKEY_LOCAL_MACHINE\SOFTWARE\Vortalon SQL tests and removes
// them afterwards.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace {

using platform::RegistryType;
using namespace std::string_literals;

class WindowsRegistry : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_path_.c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS)
            << "cannot create HKLM\\" << key_path_;
    }

    void TearDown() override {
        RegCloseKey(key_);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, key_path_.c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kParent);  // once no other test program uses it
    }

    void Set(const char* name, DWORD type, const std::string& data) {
        ASSERT_EQ(RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }

    std::optional<platform::RegistryValue> Query(const std::string& path, const char* name) {
        const auto key = registry_->OpenLocalMachineKey(path);
        if (!key) {
            ADD_FAILURE() << "cannot open " << path;
            return std::nullopt;
        }
        return key->QueryValue(name);
    }

    static constexpr const char* kParent = "SOFTWARE\\Vortalon SQL tests";
    // One key per process, so that test programs running side by side keep apart.
    const std::string key_path_ = kParent + "\\Instances "s + std::to_string(GetCurrentProcessId());
    HKEY key_ = nullptr;
    const std::unique_ptr<platform::Registry> registry_ = platform::MachineRegistry();
};

struct StoredValue {
    const char* name;
    DWORD type;
    std::string data;
    RegistryType expected_type;
};

TEST_F(WindowsRegistry, GivesEachValueWithItsTypeAndBytesAsStored) {
    const StoredValue values[] = {
        // Text types keep the NUL they were stored with, and anything stored after it.
        {"Text", REG_SZ, "C:\\Program Files\\Firebird\\Firebird_3_0\0"s, RegistryType::String},
        {"Expandable", REG_EXPAND_SZ, "%ProgramFiles%\\Firebird\0"s,  // not expanded
         RegistryType::ExpandString},
        // Text beyond ASCII, which reaches the program as UTF-8: system_text_test.cpp.
        {"Empty", REG_SZ, "", RegistryType::String},
        {"Inner", REG_SZ, "C:\\a\0C:\\b\0"s, RegistryType::String},
        {"Long", REG_SZ, std::string(40000, 'x') + '\0', RegistryType::String},
        {"Number", REG_DWORD, "\x78\x56\x34\x12"s, RegistryType::DWord},
        {"Bytes", REG_BINARY, "\x01\x00\xff"s, RegistryType::Binary},
    };
    for (const StoredValue& stored : values) {
        Set(stored.name, stored.type, stored.data);
    }
    for (const StoredValue& stored : values) {
        SCOPED_TRACE(stored.name);
        const auto value = Query("\\" + key_path_, stored.name);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, stored.expected_type);
        EXPECT_EQ(value->data, stored.data);
    }
}

TEST_F(WindowsRegistry, MatchesValueNamesWithoutRegardToCase) {
    Set("DefaultInstance", REG_SZ, "C:\\FB\0"s);
    const auto value = Query(key_path_, "DEFAULTINSTANCE");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->data, "C:\\FB\0"s);
}

TEST_F(WindowsRegistry, AMissingValueIsNothing) {
    EXPECT_FALSE(Query(key_path_, "DefaultInstance"));
}

TEST_F(WindowsRegistry, AMissingKeyIsNotOpenedAndNotCreated) {
    const std::string missing = key_path_ + "\\Missing";
    EXPECT_EQ(registry_->OpenLocalMachineKey("\\" + missing), nullptr);
    EXPECT_EQ(registry_->OpenLocalMachineKey(missing), nullptr);
    HKEY probe = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, missing.c_str(), 0, KEY_READ, &probe),
              ERROR_FILE_NOT_FOUND);
}

}  // namespace
