// The registry export file that stands in for the registry where there is none: which file
// counts. What the file says is read by the rules of platform/text/registry_export.h, tested in
// registry_export_test.cpp.
#include "platform/posix/exported_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "odd_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kInstances = "\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
const std::string kInstancesKey =
    "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances]\r\n"
    "\"DefaultInstance\"=\"/opt/fb\"\r\n";

TEST(ExportedRegistryFile, KeysAndValuesComeFromTheFile) {
    test_support::TempDir dir;
    const fs::path file = dir / "registry.reg";
    std::ofstream(file, std::ios::binary)
        << "Windows Registry Editor Version 5.00\r\n" + kInstancesKey;
    const auto key = platform::ExportedRegistry(file.string()).OpenLocalMachineKey(kInstances);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->QueryValue("DefaultInstance").has_value());
    EXPECT_EQ(key->QueryValue("DefaultInstance")->data, "/opt/fb"s + '\0');
}

// Only a readable regular file stands in for the registry. Anything else of that name is a
// registry without keys, found at once: a device that never ends is not read until memory runs
// out, a FIFO without a writer is not waited for.
class ExportedRegistryNoFile : public ::testing::TestWithParam<platform_test::NoFileCase> {};

TEST_P(ExportedRegistryNoFile, HasNoKeys) {
    const platform_test::NoFile kind = GetParam().kind;
    test_support::TempDir dir;
    const fs::path file = platform_test::MakeNoFile(dir.path(), "registry.reg", kind);
    EXPECT_EQ(platform::ExportedRegistry(file.string()).OpenLocalMachineKey(kInstances), nullptr);
    EXPECT_TRUE(platform_test::IsStillNoFile(file, kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportedRegistryNoFile,
                         ::testing::ValuesIn(platform_test::kNoFileCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A registry export file is a small text file, read whole: a longer file than the limit is a
// registry without keys. It is not read at all, so that however long it is, it takes no memory.
TEST(ExportedRegistryFile, AFileOverTheLimitHasNoKeys) {
    constexpr std::uintmax_t kLimit = 16 * 1024 * 1024;  // 16 MiB
    test_support::TempDir dir;
    const fs::path file = dir / "registry.reg";
    const platform::ExportedRegistry registry(file.string());

    platform_test::MakeSparseFile(file, kLimit, kInstancesKey);
    EXPECT_NE(registry.OpenLocalMachineKey(kInstances), nullptr) << "a file at the limit";
    platform_test::MakeSparseFile(file, kLimit + 1, kInstancesKey);
    EXPECT_EQ(registry.OpenLocalMachineKey(kInstances), nullptr);

    platform_test::MakeSparseFile(file, 2ull << 30, kInstancesKey);
    platform_test::PeakMemory peak;
    EXPECT_EQ(registry.OpenLocalMachineKey(kInstances), nullptr);
    EXPECT_LT(peak.GrowthKiB(), 1024) << "a 2 GiB file";
}

}  // namespace
