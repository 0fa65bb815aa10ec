// The program's UTF-8 where it meets the Windows narrow ("A") functions, on a Russian Windows
// (ANSI code page 1251; the test runs with the Russian locale, from which Wine takes it): the
// functions store and return the code page's bytes, and the program gets and gives UTF-8.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

TEST_F(RussianCodePage, ExactTextOnlyWhereTheCodePageHoldsEveryCharacter) {
    EXPECT_EQ(platform::text::ToSystemTextExactly("C:\\База\\DB"), "C:\\\xc1\xe0\xe7\xe0\\DB");
    EXPECT_EQ(platform::text::ToSystemTextExactly(""), "");
    // Neither "?" nor the look-alike "u", which could name another folder.
    EXPECT_EQ(platform::text::ToSystemTextExactly("C:\\Programm Müller\\DB"), std::nullopt);
    EXPECT_EQ(platform::text::ToSystemTextExactly("ключ 鍵"), std::nullopt);
}

// A file's bytes, reached by a name in the program's UTF-8 whatever the code page holds.
std::filesystem::path WidePath(const std::string& utf8) {
    return std::filesystem::path(platform::text::ToWideText(utf8));
}

void WriteFileBytes(const std::string& utf8_name, const std::string& bytes) {
    std::ofstream(WidePath(utf8_name), std::ios::binary) << bytes;
}

std::string FileBytes(const std::string& utf8_name) {
    std::ifstream file(WidePath(utf8_name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A settings file as an operator may save it, what the program reads of DB_path, and the file
// after the program writes DB_path.
struct SavedSettingsCase {
    std::string saved_as;
    std::string before;
    std::string read;
    std::string written;
    std::string after;
};

// Notepad on current Windows saves UTF-8, without the byte-order mark or with it; older ones and
// other editors the code page. Each file is read and written in a folder with a Cyrillic name and
// in one whose name the code page cannot hold.
TEST_F(RussianCodePage, SettingsFileSavedInEachEncodingReadsAndKeepsItsEncoding) {
    const std::string utf8_file =
        "[main]\r\n; Папка с базой\r\n\r\nDB_path=C:\\Ворталон\\База данных\r\nDB_pass=x\r\n";
    const std::string utf8_written =
        "[main]\r\n; Папка с базой\r\n\r\nDB_path=C:\\Программа Иванова\\DB\r\nDB_pass=x\r\n";
    const std::string marked_file = std::string(kUtf8Mark) + utf8_file;
    const std::string marked_written = std::string(kUtf8Mark) + utf8_written;
    const SavedSettingsCase cases[] = {
        {"UTF-8", utf8_file, "C:\\Ворталон\\База данных", "C:\\Программа Иванова\\DB",
         utf8_written},
        {"UTF-8 with the byte-order mark", marked_file, "C:\\Ворталон\\База данных",
         "C:\\Программа Иванова\\DB", marked_written},
        {"UTF-8 with the mark, a name the code page lacks",
         std::string(kUtf8Mark) + "[main]\r\nDB_path=C:\\Programm Müller\\DB\r\n",
         "C:\\Programm Müller\\DB", "", std::string(kUtf8Mark) + "[main]\r\nDB_path=\r\n"},
        {"code page 1251", "[main]\r\n; \xcf\xe0\xef\xea\xe0\r\nDB_path=C:\\\xc2\xee\xf0\r\n",
         "C:\\Вор", "C:\\Иванов",
         "[main]\r\n; \xcf\xe0\xef\xea\xe0\r\nDB_path=C:\\\xc8\xe2\xe0\xed\xee\xe2\r\n"},
        {"ASCII", "[main]\r\nDB_path=C:\\Vortalon\\DB\r\n", "C:\\Vortalon\\DB", "C:\\Иванов",
         "[main]\r\nDB_path=C:\\\xc8\xe2\xe0\xed\xee\xe2\r\n"},
        {"ASCII, given a name the code page lacks", "[main]\r\nDB_path=C:\\Vortalon\\DB\r\n",
         "C:\\Vortalon\\DB", "C:\\Programm Müller\\DB",
         "[main]\r\nDB_path=C:\\Programm Müller\\DB\r\n"},
    };
    const windows_test::TempFolder temp;
    for (const std::string folder : {"Настройки", "Programm Müller"}) {
        ASSERT_TRUE(CreateDirectoryW(WidePath(temp / folder).c_str(), nullptr)) << folder;
        const std::string name = temp / (folder + "\\settings.ini");
        const platform::ProfileFile file(name);
        for (const SavedSettingsCase& c : cases) {
            SCOPED_TRACE(c.saved_as + " in " + folder);
            WriteFileBytes(name, c.before);
            EXPECT_TRUE(file.Exists());
            EXPECT_EQ(file.ReadString("main", "DB_path", "d"), c.read);
            EXPECT_EQ(file.ReadString("main", "missing", "пароль"), "пароль");
            ASSERT_TRUE(file.WriteString("main", "DB_path", c.written));
            EXPECT_EQ(FileBytes(name), c.after);
            EXPECT_EQ(file.ReadString("main", "DB_path", "d"), c.written);
        }
    }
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
