// The program's own path and the file test, through the Windows functions.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/file_system.h"
#include "platform/program_file.h"
#include "temp_folder.h"

namespace {

TEST(ProgramFileName, NamesThisRunningTestProgramByItsFullPath) {
    const std::string name = platform::ProgramFileName();
    EXPECT_TRUE(name.ends_with("\\platform_win32_test.exe")) << name;
    // The drive check reads characters 1 and 2, so a shorter name stops the test here; substr
    // would throw on an empty one.
    ASSERT_GE(name.size(), 3u);
    EXPECT_EQ(name.substr(1, 2), ":\\") << name;  // drive letter, then the root
    EXPECT_TRUE(platform::FileExists(name));
    // Adding 1 keeps the backslash itself: for "C:\a.exe" rfind gives 2, so the first three
    // characters, "C:\", are expected.
    EXPECT_EQ(platform::DirectoryOf(name), name.substr(0, name.rfind('\\') + 1));
}

TEST(DirectoryOf, EndsAtTheLastBackslashSlashOrDriveColon) {
    EXPECT_EQ(platform::DirectoryOf("C:\\Vortalon\\vortalon-sql.exe"), "C:\\Vortalon\\");
    EXPECT_EQ(platform::DirectoryOf("C:/Vortalon/vortalon-sql.exe"), "C:/Vortalon/");
    EXPECT_EQ(platform::DirectoryOf("\\\\server\\share\\a.exe"), "\\\\server\\share\\");
    // Without a slash the colon ends the folder part; adding a backslash would turn a path
    // relative to the drive's current folder into one at its root.
    EXPECT_EQ(platform::DirectoryOf("C:vortalon-sql.exe"), "C:");
    EXPECT_EQ(platform::DirectoryOf("vortalon-sql.exe"), "");
}

TEST(FileExists, CountsFilesButNotFolders) {
    const windows_test::TempFolder folder;
    // Both files are empty, so a length of zero must still count as existing.
    windows_test::WriteBytes(folder / "settings.ini", "");
    windows_test::WriteBytes(folder / "hidden.ini", "");
    SetFileAttributesA((folder / "hidden.ini").c_str(), FILE_ATTRIBUTE_HIDDEN);
    // The folder carries a file-like name, so only its directory attribute can tell it apart.
    CreateDirectoryA((folder / "settings-folder.ini").c_str(), nullptr);

    EXPECT_TRUE(platform::FileExists(folder / "settings.ini"));
    EXPECT_TRUE(platform::FileExists(folder / "SETTINGS.INI"));  // names ignore case
    EXPECT_TRUE(platform::FileExists(folder / "hidden.ini"));
    EXPECT_FALSE(platform::FileExists(folder / "settings-folder.ini"));
    EXPECT_FALSE(platform::FileExists(folder / "missing.ini"));
    // Here a parent in the path is a file, not a folder, which Windows reports as a path error
    // rather than a missing file; the answer must still be false.
    EXPECT_FALSE(platform::FileExists(folder / "settings.ini\\below-a-file"));
    EXPECT_FALSE(platform::FileExists(folder.path()));
}

}  // namespace
