// Our settings-file code against the answers the Windows profile-string functions gave for the
// same corpus (recorded by profile_oracle under a Russian ANSI code page), and, where ours is
// known to answer otherwise, against our own recorded answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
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

// The recorded transcripts of a file in the corpus folder, by case name.
std::map<std::string, std::string> Answers(const std::string& file_name) {
    return settings_corpus::SplitTranscript(
        settings_corpus::ReadWholeFile(kCorpusDir + "/" + file_name));
}

const std::map<std::string, std::string>& WindowsAnswers() {
    static const auto answers = Answers("windows-answers.txt");
    return answers;
}

// Ours where it is known to answer otherwise than Windows.
const std::map<std::string, std::string>& OurAnswers() {
    static const auto answers = Answers("our-answers.txt");
    return answers;
}

// The rules that our recorded answers follow, by name: the lines "rule NAME: STATEMENT" of
// our-answers.txt.
const std::map<std::string, std::string>& OurRules() {
    static const auto rules = [] {
        std::map<std::string, std::string> by_name;
        std::istringstream lines(settings_corpus::ReadWholeFile(kCorpusDir + "/our-answers.txt"));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t colon = line.find(": ");
            if (line.starts_with("rule ") && colon != std::string::npos) {
                by_name[line.substr(5, colon - 5)] = line.substr(colon + 2);
            }
        }
        return by_name;
    }();
    return rules;
}

// One of our recorded answers split: the transcript, and the rules it names ("follows NAME").
struct RecordedAnswer {
    std::string transcript;
    std::vector<std::string> rules;
};

RecordedAnswer SplitRecordedAnswer(const std::string& recorded) {
    constexpr std::string_view kFollows = "follows ";
    RecordedAnswer answer;
    std::istringstream lines(recorded);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(kFollows)) {
            answer.rules.push_back(line.substr(kFollows.size()));
        } else {
            answer.transcript += line + "\n";
        }
    }
    return answer;
}

// The cases with or without a known difference; a corpus that cannot be read, in both.
std::vector<Case> CasesWithKnownDifference(bool known_difference) {
    std::vector<Case> cases = LoadCases();
    std::erase_if(cases, [&](const Case& c) {
        return c.name != "CorpusUnreadable" && c.known_difference.empty() == known_difference;
    });
    return cases;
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

// Runs the case through our code in a fresh folder.
std::string OurTranscript(const Case& c) {
    const CaseFolder folder;
    OurProfileFunctions ours;
    return settings_corpus::RunCase(c, folder.WithSeparator(), ours);
}

// The case's recorded transcript among `answers`; null when none is recorded.
const std::string* Recorded(const std::map<std::string, std::string>& answers, const Case& c) {
    const auto found = answers.find(c.name);
    return found == answers.end() ? nullptr : &found->second;
}

// A case of the corpus, with the Windows answers recorded for it.
class CorpusCase : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ASSERT_NE(GetParam().name, "CorpusUnreadable") << GetParam().known_difference;
        windows_ = Recorded(WindowsAnswers(), GetParam());
        ASSERT_NE(windows_, nullptr)
            << "no Windows answers recorded; record them with profile_oracle --record";
    }

    const std::string* windows_ = nullptr;
};

class SettingsCorpus : public CorpusCase {};

TEST_P(SettingsCorpus, AnswersAndWritesAsWindowsDoes) {
    EXPECT_EQ(OurTranscript(GetParam()), *windows_);
    EXPECT_EQ(Recorded(OurAnswers(), GetParam()), nullptr)
        << "our own answers are only for cases marked \"differs\": drop them from our-answers.txt";
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsCorpus,
                         ::testing::ValuesIn(CasesWithKnownDifference(false)),
                         [](const auto& case_info) { return case_info.param.name; });

// A case marked "differs": ours answers as recorded in our-answers.txt, and still not as Windows
// does; when it does, the mark has had its day.
class SettingsCorpusKnownDifference : public CorpusCase {};

TEST_P(SettingsCorpusKnownDifference, AnswersAsOurRecordSaysAndStillUnlikeWindows) {
    const Case& c = GetParam();
    const std::string* ours = Recorded(OurAnswers(), c);
    ASSERT_NE(ours, nullptr) << "a case marked \"differs\" needs our answers in our-answers.txt";
    const RecordedAnswer recorded = SplitRecordedAnswer(*ours);
    ASSERT_FALSE(recorded.rules.empty())
        << "our answers name the rules they follow (\"follows NAME\")";
    std::string rules;
    for (const std::string& rule : recorded.rules) {
        const auto found = OurRules().find(rule);
        ASSERT_NE(found, OurRules().end()) << "our-answers.txt states no rule " << rule;
        rules += "  " + rule + ": " + found->second + "\n";
    }

    const std::string transcript = OurTranscript(c);
    EXPECT_TRUE(transcript != *windows_)
        << "answers as Windows now: drop the case's \"differs\" line and its entry in "
           "our-answers.txt";
    EXPECT_EQ(transcript, recorded.transcript)
        << "known difference: " << c.known_difference
        << "\nours answers otherwise than recorded; the recorded answers follow these rules:\n"
        << rules
        << "a change that breaks them is a fault; a changed rule changes them and the "
           "answers together";
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsCorpusKnownDifference,
                         ::testing::ValuesIn(CasesWithKnownDifference(true)),
                         [](const auto& case_info) { return case_info.param.name; });

}  // namespace

namespace settings_corpus {

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace settings_corpus
