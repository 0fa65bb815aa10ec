// Runs the settings corpus through the Windows profile-string functions themselves, as a
// Russian Windows does (ANSI code page 1251), and compares the transcript with the recorded
// one that the other systems' tests hold their own implementation to.
//
//   profile_oracle CASES ANSWERS            exit status 1 and the differing cases when the
//                                           functions no longer answer as recorded
//   profile_oracle --record CASES ANSWERS   records the answers
#include <windows.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "corpus.h"

namespace {

using settings_corpus::Case;

// The same buffer as the program's reads: 2047 characters and the terminating NUL.
constexpr DWORD kReadBuffer = 2048;

class WindowsProfileFunctions final : public settings_corpus::ProfileFunctions {
  public:
    std::string Read(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& default_value) override {
        std::string buffer(kReadBuffer, '\0');
        const DWORD length =
            GetPrivateProfileStringA(section.c_str(), key.c_str(), default_value.c_str(),
                                     buffer.data(), kReadBuffer, file.c_str());
        buffer.resize(length);
        return buffer;
    }

    bool Write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override {
        return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                          file.c_str()) != FALSE;
    }
};

// A new empty folder for one case, under the temporary folder; every case gets its own path,
// so that no profile cache can carry one case's file into the next.
std::string CaseFolder(const std::string& name) {
    char base[MAX_PATH + 1];
    GetTempPathA(sizeof base, base);
    const std::string folder = std::string(base) + "vortalon-corpus-" +
                               std::to_string(GetCurrentProcessId()) + "-" + name + "\\";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
}

std::string RunAll(const std::vector<Case>& cases) {
    WindowsProfileFunctions functions;
    std::string transcript;
    for (const Case& c : cases) {
        const std::string folder = CaseFolder(c.name);
        transcript += settings_corpus::RunCase(c, folder, functions);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return transcript;
}

int Compare(const std::vector<Case>& cases, const std::string& transcript,
            const std::string& answers_file) {
    const auto now = settings_corpus::SplitTranscript(transcript);
    const auto recorded =
        settings_corpus::SplitTranscript(settings_corpus::ReadWholeFile(answers_file));
    int differences = 0;
    for (const Case& c : cases) {
        const auto found = recorded.find(c.name);
        const std::string_view expected =
            found == recorded.end() ? std::string_view("(nothing recorded)\n") : found->second;
        if (expected != now.at(c.name)) {
            ++differences;
            std::printf("--- recorded\n%s+++ now\n%s", std::string(expected).c_str(),
                        now.at(c.name).c_str());
        }
    }
    if (recorded.size() != now.size()) {
        ++differences;
        std::printf("the recorded answers hold %zu cases, the corpus %zu\n", recorded.size(),
                    now.size());
    }
    std::printf("%zu cases, %d differing from %s\n", cases.size(), differences,
                answers_file.c_str());
    return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool record = argc == 4 && std::string_view(argv[1]) == "--record";
    if (argc != 3 && !record) {
        std::fprintf(stderr, "usage: profile_oracle [--record] CASES ANSWERS\n");
        return 2;
    }
    // The answers depend on the ANSI code page; they are those of a Russian Windows. Under Wine
    // the code page follows the locale (LC_ALL=ru_RU.UTF-8).
    if (GetACP() != 1251) {
        std::fprintf(stderr, "profile_oracle: the ANSI code page is %u, not 1251\n", GetACP());
        return 2;
    }
    try {
        const std::string cases_file = argv[record ? 2 : 1];
        const std::string answers_file = argv[record ? 3 : 2];
        const auto cases = settings_corpus::ParseCases(settings_corpus::ReadWholeFile(cases_file));
        const std::string transcript = RunAll(cases);
        if (!record) {
            return Compare(cases, transcript, answers_file);
        }
        std::ofstream out(answers_file, std::ios::binary | std::ios::trunc);
        out << transcript;
        if (!out.flush()) {
            std::fprintf(stderr, "profile_oracle: cannot write %s\n", answers_file.c_str());
            return 2;
        }
        std::printf("%zu cases recorded in %s\n", cases.size(), answers_file.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "profile_oracle: %s\n", error.what());
        return 2;
    }
}
