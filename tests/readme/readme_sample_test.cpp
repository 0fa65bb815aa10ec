// The sample settings.ini of the README, copied as a reader copies it (the first block marked
// "ini"), read back by the program's own settings reader: each value must be the one the sample
// means, with no comment or blank of the sample's layout taken into it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/fixed_names.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"

namespace {

namespace names = app::names;

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of the README's first block fenced as "```ini", or nothing when it has none.
std::optional<std::string> IniSample(const std::string& readme) {
    constexpr std::string_view kOpening = "```ini\n";
    const std::size_t opening = readme.find(kOpening);
    if (opening == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t start = opening + kOpening.size();
    const std::size_t end = readme.find("```", start);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return readme.substr(start, end - start);
}

TEST(ReadmeSample, SettingsReadBackAsMeant) {
    const std::optional<std::string> sample = IniSample(Bytes(VORTALON_README));
    ASSERT_TRUE(sample) << VORTALON_README << " has no block fenced as ```ini";
    const test_support::TempDir folder;
    const std::string file = (folder / std::string(names::kSettingsFile)).string();
    std::ofstream(file, std::ios::binary) << *sample;

    const platform::ProfileFile settings(file);
    EXPECT_EQ(settings.ReadString(names::kSettingsSection, names::kDatabasePathKey, "(missing)"),
              "C:\\Vortalon\\DB");
    EXPECT_EQ(settings.ReadString(names::kSettingsSection, names::kPasswordKey, "(missing)"),
              "Pa55word");
}

}  // namespace
