/*
 * Checks the platform's path helpers against real entries in a temporary directory and against the
 * running test binary. The first tests settle which names count as files once links are followed;
 * the others check the program's own path and where a path is cut to leave its directory. Each
 * test that creates entries makes its own directory, so none depends on another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/file_system.h"
#include "platform/program_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FileExists, CountsFilesAndLinksToFilesButNotDirectories) {
    test_support::TempDir dir;
    std::ofstream(dir / "file") << "x";
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "file", dir / "link-to-file");
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    // Creating a link does not need its target, so this succeeds although "gone" is never made.
    fs::create_symlink(dir / "gone", dir / "dangling");

    EXPECT_TRUE(platform::FileExists((dir / "file").string()));
    EXPECT_TRUE(platform::FileExists((dir / "link-to-file").string()));
    EXPECT_FALSE(platform::FileExists((dir / "folder").string()));
    EXPECT_FALSE(platform::FileExists((dir / "link-to-folder").string()));
    EXPECT_FALSE(platform::FileExists((dir / "dangling").string()));
    EXPECT_FALSE(platform::FileExists((dir / "missing").string()));
    // Using a regular file as a folder fails with ENOTDIR, not the ENOENT of a missing name; both
    // must give false.
    EXPECT_FALSE(platform::FileExists((dir / "file" / "below-a-file").string()));
}

TEST(FileExists, DevicesAndFifosAreNoFiles) {
    test_support::TempDir dir;
    fs::create_symlink("/dev/zero", dir / "link-to-device");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0666), 0);
    EXPECT_FALSE(platform::FileExists("/dev/zero"));
    EXPECT_FALSE(platform::FileExists((dir / "link-to-device").string()));
    EXPECT_FALSE(platform::FileExists((dir / "fifo").string()));
}

TEST(ProgramFileName, NamesThisRunningTestProgram) {
    const std::string name = platform::ProgramFileName();
    EXPECT_EQ(fs::path(name).filename(), "platform_test");
    EXPECT_TRUE(fs::path(name).is_absolute());
    EXPECT_TRUE(fs::equivalent(name, "/proc/self/exe"));
}

TEST(DirectoryOf, KeepsTheDirectoryWithItsTrailingSeparator) {
    EXPECT_EQ(platform::DirectoryOf("/opt/vortalon/vortalon_sql"), "/opt/vortalon/");
    EXPECT_EQ(platform::DirectoryOf("/vortalon_sql"), "/");
    EXPECT_EQ(platform::DirectoryOf("/opt/vortalon/"), "/opt/vortalon/");
    // Without a separator the result is empty, so putting a file name after it still gives a
    // relative path.
    EXPECT_EQ(platform::DirectoryOf("vortalon_sql"), "");
}

}  // namespace
