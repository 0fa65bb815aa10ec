// The settings file through the Windows profile-string functions (the ANSI forms).
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "temp_folder.h"

namespace {

using platform::ProfileFile;

class WindowsProfileFile : public ::testing::Test {
  protected:
    windows_test::TempFolder folder_;
    const std::string file_name_ = folder_ / "settings.ini";
    const ProfileFile file_{file_name_};
};

TEST_F(WindowsProfileFile, TellsMissingFromEmpty) {
    EXPECT_FALSE(file_.Exists());
    EXPECT_EQ(file_.ReadString("main", "DB_pass", "default"), "default");  // no file
    windows_test::WriteBytes(file_name_, "[main]\r\nDB_pass=\r\nDB_path\r\n[other]\r\nk=v\r\n");
    EXPECT_TRUE(file_.Exists());
    EXPECT_EQ(file_.ReadString("main", "DB_pass", "default"), "");
    EXPECT_EQ(file_.ReadString("main", "DB_path", "default"), "default");  // no "="
    EXPECT_EQ(file_.ReadString("main", "k", "default"), "default");
    EXPECT_EQ(file_.ReadString("none", "k", "default"), "default");
}

TEST_F(WindowsProfileFile, CutsLongValuesToTheLimit) {
    const std::string limit(ProfileFile::kMaxValueLength, 'a');
    windows_test::WriteBytes(file_name_,
                             "[main]\r\nlong=" + limit + "bcd\r\nfit=" + limit + "\r\n");
    EXPECT_EQ(file_.ReadString("main", "long", ""), limit);
    EXPECT_EQ(file_.ReadString("main", "fit", ""), limit);
    EXPECT_EQ(file_.ReadString("main", "missing", limit + "x"), limit);
}

TEST_F(WindowsProfileFile, KeepsAnEmptyValueAsKeyAndEquals) {
    ASSERT_TRUE(file_.WriteString("main", "DB_path", "C:\\DB"));
    ASSERT_TRUE(file_.WriteString("main", "DB_path", ""));
    EXPECT_EQ(windows_test::ReadBytes(file_name_), "[main]\r\nDB_path=\r\n");
    EXPECT_EQ(file_.ReadString("main", "DB_path", "default"), "");
}

TEST_F(WindowsProfileFile, RefusedWritesReportFalse) {
    ASSERT_TRUE(CreateDirectoryA(file_name_.c_str(), nullptr));
    EXPECT_FALSE(file_.Exists());
    EXPECT_FALSE(file_.WriteString("main", "DB_path", "x"));
    EXPECT_FALSE(ProfileFile(folder_ / "missing\\settings.ini").WriteString("main", "k", "v"));
    // A read-only file is refused on Windows too, but not under Wine run as root, whose file
    // system lets root write anything: that case is left to the Linux tests.
}

}  // namespace
