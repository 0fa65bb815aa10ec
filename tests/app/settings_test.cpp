/*
 * Checks the settings object against real files in a temporary directory that each test gets anew.
 * The tests write raw bytes, question the object, and compare the answers and the bytes left in
 * the file. Since a settings object may be built before its file exists, they also show that
 * reading the folder can write to the file, and that clearing it keeps the key.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/temp_dir.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty string, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SettingsTest : public ::testing::Test {
  protected:
    // Must stay first: the two members below are initialised from it.
    test_support::TempDir dir_;
    std::string program_directory_ = dir_.path().string() + "/";
    fs::path file_ = dir_ / "settings.ini";
};

TEST_F(SettingsTest, AreSettingsIniInTheProgramDirectory) {
    EXPECT_EQ(app::Settings("/opt/vortalon/").FileName(), "/opt/vortalon/settings.ini");
    const app::Settings settings(program_directory_);
    EXPECT_FALSE(settings.Exists());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next check.
    std::ofstream(file_, std::ios::binary) << "[main]\r\nDB_pass=pw\r\n";
    EXPECT_TRUE(settings.Exists());

    EXPECT_EQ(settings.Password("default"), "pw");
    // With DB_path missing, this call also appends the default to the file, which the byte
    // comparison below relies on.
    EXPECT_EQ(settings.DatabaseFolder(), program_directory_ + "DB");
    EXPECT_EQ(ReadBytes(file_), "[main]\r\nDB_pass=pw\r\nDB_path=" + program_directory_ + "DB\r\n");
}

#ifndef _WIN32
// A file too long to be a settings file is none: the program says so as for a missing one.
TEST_F(SettingsTest, OverSixteenMebibytesAreNoSettingsFile) {
    const app::Settings settings(program_directory_);
    std::ofstream(file_, std::ios::binary) << "[main]\r\nDB_pass=pw\r\n";
    // Growing the file pads it with zero bytes; exactly 16777216 bytes still count, one more does
    // not.
    fs::resize_file(file_, 16 * 1024 * 1024);
    EXPECT_TRUE(settings.Exists());
    fs::resize_file(file_, 16 * 1024 * 1024 + 1);
    EXPECT_FALSE(settings.Exists());
}
#endif

// Nothing is kept: every question goes to the file as it is now.
TEST_F(SettingsTest, AskTheFileAnewEveryTime) {
    const app::Settings settings(program_directory_);
    EXPECT_EQ(settings.Password("default"), "default");
    std::ofstream(file_, std::ios::binary) << "[main]\nDB_path=/srv/DB\nDB_pass=\n";
    // A key that is present but empty gives the empty password, not the default.
    EXPECT_EQ(settings.Password("default"), "");
    EXPECT_EQ(settings.DatabaseFolder(), "/srv/DB");
    settings.ForgetDatabaseFolder();
    EXPECT_EQ(ReadBytes(file_), "[main]\nDB_path=\nDB_pass=\n");
}

TEST_F(SettingsTest, RefusedWriteRaisesWithTheFileName) {
    const std::string before = "[main]\nDB_path=/srv/DB\n";
    std::ofstream(file_, std::ios::binary) << before;
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // Root would ignore the read-only permissions, and the write would succeed.
    app_test::RunAsUnprivilegedUser([&] {
        try {
            app::Settings(program_directory_).ForgetDatabaseFolder();
            ADD_FAILURE() << "the write was not refused";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), ("Unable to write to " + file_.string()).c_str());
        }
    });
    EXPECT_EQ(ReadBytes(file_), before);
}

}  // namespace
