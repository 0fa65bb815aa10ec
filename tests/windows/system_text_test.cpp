// The program's UTF-8 where it meets the Windows narrow ("A") functions, on a Russian Windows
// (ANSI code page 1251; the test runs with the Russian locale, from which Wine takes it): the
// functions store and return the code page's bytes, and the program gets and gives UTF-8.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/profile_file.h"
#include "platform/registry.h"
#include "platform/text/system_text.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;

class RussianCodePage : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 1251u) << "the test needs the Russian locale"; }
};

struct CodePageCase {
    std::string utf8;
    std::string code_page;  // the same text in code page 1251
};

TEST_F(RussianCodePage, TextCrossesBothWaysWithTheCodePagesBytes) {
    const CodePageCase cases[] = {
        {"", ""},
        {"C:\\DB", "C:\\DB"},
        {"Ключи доступа", "\xca\xeb\xfe\xf7\xe8 \xe4\xee\xf1\xf2\xf3\xef\xe0"},
        {"Ёё№€", "\xa8\xb8\xb9\x88"},
        {"C:\\Б\0Д"s, "C:\\\xc1\0\xc4"s},  // a NUL is a character like any other
    };
    for (const CodePageCase& c : cases) {
        EXPECT_EQ(platform::text::ToSystemText(c.utf8), c.code_page) << c.utf8;
        EXPECT_EQ(platform::text::FromSystemText(c.code_page), c.utf8) << c.utf8;
    }
    // What the code page cannot hold is asked for as "?"; it never finds the original.
    EXPECT_EQ(platform::text::ToSystemText("ключ 鍵"), "\xea\xeb\xfe\xf7 ?");
}

TEST_F(RussianCodePage, SettingsFileKeepsTheCodePagesBytesUnderACyrillicName) {
    const windows_test::TempFolder folder;
    const std::wstring wide_folder(folder.path().begin(), folder.path().end());  // ASCII
    ASSERT_TRUE(CreateDirectoryW((wide_folder + L"Настройки").c_str(), nullptr));
    const platform::ProfileFile file(folder / "Настройки\\settings.ini");

    ASSERT_TRUE(file.WriteString("main", "DB_path", "БД C:\\База"));
    EXPECT_EQ(
        windows_test::ReadBytes(folder / "\xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8\\settings.ini"),
        "[main]\r\nDB_path=\xc1\xc4 C:\\\xc1\xe0\xe7\xe0\r\n");
    EXPECT_EQ(file.ReadString("main", "DB_path", "d"), "БД C:\\База");
    EXPECT_EQ(file.ReadString("MAIN", "db_PATH", "d"), "БД C:\\База");
    EXPECT_EQ(file.ReadString("main", "DB_pass", "пароль"), "пароль");  // the default, unchanged
    EXPECT_TRUE(platform::FileExists(folder / "Настройки\\settings.ini"));
    EXPECT_FALSE(platform::FileExists(folder / "Настройки"));
}

TEST_F(RussianCodePage, RegistryTextComesAsUtf8AndOtherDataAsStored) {
    const std::string path =
        "SOFTWARE\\Vortalon SQL tests\\Code page " + std::to_string(GetCurrentProcessId());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring text = L"C:\\Файрберд 3";
    RegSetValueExW(key, L"DefaultInstance", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    const std::string bytes = "\xc1\xc4";
    RegSetValueExW(key, L"Bytes", 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);

    const auto opened = platform::MachineRegistry()->OpenLocalMachineKey("\\" + path);
    ASSERT_TRUE(opened);
    const std::optional<platform::RegistryValue> instance = opened->QueryValue("DefaultInstance");
    const std::optional<platform::RegistryValue> binary = opened->QueryValue("Bytes");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, path.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE,
                  "SOFTWARE\\Vortalon SQL tests");  // once no other test uses it
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->data, "C:\\Файрберд 3\0"s);
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->data, bytes);
}

}  // namespace
