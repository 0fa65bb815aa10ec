#pragma once

// A corpus of settings files and of reads and writes on them, run against one implementation of
// the profile-string functions at a time: on Windows the system's own, elsewhere ours. Each run
// gives a transcript (the answers, and the file's bytes after every write), so that two
// implementations agree exactly when their transcripts are equal.
//
// The corpus is a text file of cases:
//
//   case NAME                        starts a case (NAME: one word)
//   file "BYTES" ...                 settings.ini holds these bytes (the parts are joined)
//   nofile                           there is no settings.ini (the default)
//   folder                           settings.ini is a folder
//   read "SECTION" "KEY" "DEFAULT"
//   write "SECTION" "KEY" "VALUE"
//   differs "REASON"                 ours is known to answer otherwise than Windows, and why
//
// Quoted texts take the escapes \r \n \t \0 \\ \" and \xHH (exactly two hex digits); a text
// followed by *N stands for N copies of it. Lines starting with # are comments.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace settings_corpus {

struct Operation {
    enum class Kind { Read, Write };
    Kind kind = Kind::Read;
    std::string section;
    std::string key;
    std::string text;  // the default of a read, the value of a write
};

struct Case {
    enum class Start { NoFile, File, Folder };
    std::string name;
    Start start = Start::NoFile;
    std::string bytes;
    std::vector<Operation> operations;
    std::string known_difference;  // empty: ours must answer as Windows does
};

// The profile-string functions under test, with the file named by its full path.
class ProfileFunctions {
  public:
    virtual ~ProfileFunctions() = default;
    virtual std::string Read(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& default_value) = 0;
    virtual bool Write(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
};

// The cases of a corpus text. Raises std::runtime_error naming the line of a mistake.
std::vector<Case> ParseCases(std::string_view text);

// Runs one case in `folder` (an existing empty folder; its path ends in a separator) and
// returns its transcript, which starts with the line "case NAME".
std::string RunCase(const Case& c, const std::string& folder, ProfileFunctions& functions);

// A transcript of several cases, split into the transcripts of the cases, by name.
std::map<std::string, std::string> SplitTranscript(std::string_view text);

// The whole content of a file, read as bytes; raises std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::string& file);

}  // namespace settings_corpus
