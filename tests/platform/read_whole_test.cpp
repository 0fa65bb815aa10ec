// Reading a file whole, when the file grows while it is read: the reader takes the size it found
// on opening, and reads on past it, up to the limit of 16 MiB.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "odd_files.h"
#include "platform/posix/file_descriptor.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLimit = 16 * 1024 * 1024;

// `file` opened as a reader opens it, with the size it had when it was one byte long: what the
// reader later finds past that size has come since.
platform::posix::RegularFile OpenedWhenItWasOneByte(const fs::path& file) {
    std::optional<platform::posix::RegularFile> opened =
        platform::posix::OpenRegularFile(file.string(), O_RDONLY);
    EXPECT_TRUE(opened) << file;
    if (!opened) {
        return {};
    }
    opened->status.st_size = 1;
    return std::move(*opened);
}

TEST(ReadWhole, AFileThatGrowsWhileItIsReadIsReadUpToTheLimitAndNoFurther) {
    test_support::TempDir dir;
    const fs::path file = dir / "settings.ini";

    platform_test::MakeSparseFile(file, kLimit, "[main]\r\n");
    const std::optional<std::string> at_the_limit = ReadWhole(OpenedWhenItWasOneByte(file));
    ASSERT_TRUE(at_the_limit) << "grown up to the limit";
    EXPECT_EQ(at_the_limit->size(), kLimit);
    EXPECT_TRUE(at_the_limit->ends_with("[main]\r\n"));

    platform_test::MakeSparseFile(file, kLimit + 1, "[main]\r\n");
    EXPECT_EQ(ReadWhole(OpenedWhenItWasOneByte(file)), std::nullopt) << "grown past the limit";
}

}  // namespace
