// Our settings-file code against the answers the Windows profile-string functions gave for the
// same corpus (recorded by profile_oracle under a Russian ANSI code page).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "corpus.h"
#include "platform/profile_file.h"

namespace {

namespace fs = std::filesystem;
using settings_corpus::Case;

const std::string kCorpusDir = SETTINGS_CORPUS_DIR;

class OurProfileFunctions final : public settings_corpus::ProfileFunctions {
  public:
    std::string Read(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& default_value) override {
        return platform::ProfileFile(file).ReadString(section, key, default_value);
    }

    bool Write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override {
        return platform::ProfileFile(file).WriteString(section, key, value);
    }
};

// The corpus, or one case that carries the reason why it cannot be read.
std::vector<Case> LoadCases() {
    try {
        return settings_corpus::ParseCases(
            settings_corpus::ReadWholeFile(kCorpusDir + "/cases.txt"));
    } catch (const std::exception& error) {
        Case unreadable;
        unreadable.name = "CorpusUnreadable";
        unreadable.known_difference = error.what();
        return {unreadable};
    }
}

const std::map<std::string, std::string>& WindowsAnswers() {
    static const auto answers = settings_corpus::SplitTranscript(
        settings_corpus::ReadWholeFile(kCorpusDir + "/windows-answers.txt"));
    return answers;
}

// A fresh folder for one case, removed afterwards.
class CaseFolder {
  public:
    CaseFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("vortalon-corpus-" + std::to_string(random()));
        fs::create_directory(path_);
    }
    ~CaseFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;

    std::string WithSeparator() const { return path_.string() + "/"; }

  private:
    fs::path path_;
};

class SettingsCorpus : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsCorpus, AnswersAndWritesAsWindowsDoes) {
    const Case& c = GetParam();
    ASSERT_NE(c.name, "CorpusUnreadable") << c.known_difference;
    const auto windows = WindowsAnswers().find(c.name);
    ASSERT_NE(windows, WindowsAnswers().end())
        << "no Windows answers recorded; record them with profile_oracle --record";

    const CaseFolder folder;
    OurProfileFunctions ours;
    const std::string transcript = settings_corpus::RunCase(c, folder.WithSeparator(), ours);
    if (c.known_difference.empty()) {
        EXPECT_EQ(transcript, windows->second);
    } else if (transcript == windows->second) {
        FAIL() << "answers as Windows now: drop the case's \"differs\" line";
    } else {
        GTEST_SKIP() << "known difference: " << c.known_difference << "\nWindows:\n"
                     << windows->second << "ours:\n"
                     << transcript;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsCorpus, ::testing::ValuesIn(LoadCases()),
                         [](const auto& case_info) { return case_info.param.name; });

}  // namespace

namespace settings_corpus {

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace settings_corpus
