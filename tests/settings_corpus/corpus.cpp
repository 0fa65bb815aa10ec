/*
 * Parses a corpus of settings-file cases, runs a case through a ProfileFunctions object and
 * records what happened as text. ParseCases takes the corpus line by line, with a LineReader for
 * the words and quoted texts of each. RunCase sets up settings.ini, carries out the operations in
 * order on that one file, so that later ones meet what earlier writes left, and returns a
 * transcript. SplitTranscript divides such text by case name again. Malformed corpus lines, and
 * files that cannot be written or opened, end in a std::runtime_error.
 */
#include "corpus.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace settings_corpus {

namespace {

namespace fs = std::filesystem;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that IsHexDigit accepts; others give a meaningless number.
unsigned HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    // Setting bit 0x20 makes a capital small, so one formula serves both: 'B' (0x42) becomes 'b'
    // (0x62), and 1 + 10 is 11.
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Reads the words and quoted texts of one corpus line.
class LineReader {
  public:
    // The line is viewed, not copied, so its text must outlive the reader. The number serves only
    // the error messages.
    LineReader(std::string_view line, std::size_t number) : rest_(line), number_(number) {}

    // Being noreturn, it lets Escape end in a call to it without returning a character.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("corpus line " + std::to_string(number_) + ": " + what);
    }

    bool AtEnd() {
        SkipBlanks();
        return rest_.empty();
    }

    std::string Word() {
        SkipBlanks();
        std::size_t end = 0;
        // Only a blank ends a word; a quote directly after it would become part of it.
        while (end < rest_.size() && rest_[end] != ' ' && rest_[end] != '\t') {
            ++end;
        }
        if (end == 0) {
            Fail("a word is missing");
        }
        std::string word(rest_.substr(0, end));
        rest_.remove_prefix(end);
        return word;
    }

    // A quoted text with its escapes, and its repeat count when one follows.
    std::string Text() {
        SkipBlanks();
        if (rest_.empty() || rest_.front() != '"') {
            Fail("a quoted text is missing");
        }
        rest_.remove_prefix(1);
        std::string text;
        for (;;) {
            if (rest_.empty()) {
                Fail("the closing quote is missing");
            }
            const char c = rest_.front();
            rest_.remove_prefix(1);
            if (c == '"') {
                break;
            }
            // Escape also consumes what follows the backslash, so an escaped quote never reaches
            // the test for the closing one.
            text += c == '\\' ? Escape() : c;
        }
        // The star must touch the closing quote: "ab"*3 gives ababab, and "ab"*0 gives an empty
        // text.
        if (!rest_.empty() && rest_.front() == '*') {
            rest_.remove_prefix(1);
            std::string repeated;
            for (std::size_t count = Number(); count > 0; --count) {
                repeated += text;
            }
            return repeated;
        }
        return text;
    }

  private:
    void SkipBlanks() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) {
            rest_.remove_prefix(1);
        }
    }

    char Escape() {
        if (rest_.empty()) {
            Fail("an escape is cut off");
        }
        const char c = rest_.front();
        rest_.remove_prefix(1);
        switch (c) {
            case 'r':
                return '\r';
            case 'n':
                return '\n';
            case 't':
                return '\t';
            case '0':
                return '\0';
            case '\\':
            case '"':
                return c;
            case 'x':
                // Exactly two digits belong to the escape, unlike in a C++ literal: \x411 is "A"
                // followed by "1".
                if (rest_.size() < 2 || !IsHexDigit(rest_[0]) || !IsHexDigit(rest_[1])) {
                    Fail("\\x needs two hex digits");
                }
                {
                    // The braces around this keep the variable out of the scope of the default
                    // label, which may not jump over its initialization.
                    const auto byte =
                        static_cast<char>(HexValue(rest_[0]) << 4 | HexValue(rest_[1]));
                    rest_.remove_prefix(2);
                    return byte;
                }
            default:
                Fail(std::string("unknown escape \\") + c);
        }
    }

    std::size_t Number() {
        std::size_t number = 0;
        std::size_t digits = 0;
        while (!rest_.empty() && rest_.front() >= '0' && rest_.front() <= '9') {
            number = number * 10 + static_cast<std::size_t>(rest_.front() - '0');
            rest_.remove_prefix(1);
            ++digits;
        }
        if (digits == 0) {
            Fail("a repeat count is missing after *");
        }
        return number;
    }

    std::string_view rest_;
    std::size_t number_;
};

// The transcript's form of a byte string: printable ASCII as it is, the rest escaped.
std::string Quote(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would give a wrong index into
        // kHex below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted.append(1, '\\').append(1, c);
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte >= 0x20 && byte < 0x7f) {
            quoted += c;
        } else {
            // The high half comes first: byte 0xE9 becomes \xe9. Escape reads back each form
            // written here, so a quoted text can be put into a corpus as it stands.
            quoted.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xf]);
        }
    }
    return quoted + "\"";
}

// Does nothing for a case that starts without the file, so the folder must not already hold a
// settings.ini.
void Prepare(const Case& c, const std::string& file) {
    if (c.start == Case::Start::Folder) {
        fs::create_directory(file);
    } else if (c.start == Case::Start::File) {
        std::ofstream out(file, std::ios::binary);
        out << c.bytes;
        // Flushing brings a failed write to light here; the destructor would close the file
        // without reporting it.
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + file);
        }
    }
}

// What the settings file is now: its bytes, or that it is missing or a folder.
std::string FileState(const std::string& file) {
    std::error_code error;
    // Comes before the test for existence, which a folder would pass too.
    if (fs::is_directory(file, error)) {
        return "folder";
    }
    if (!fs::exists(file, error)) {
        return "nofile";
    }
    return "file " + Quote(ReadWholeFile(file));
}

}  // namespace

std::vector<Case> ParseCases(std::string_view text) {
    std::vector<Case> cases;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // Without a newline the position is npos and substr takes the rest, so the last line need
        // not be ended.
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        LineReader reader(line, number);
        // AtEnd goes first, as front() needs a line that is not empty. The "#" counts only in the
        // first column; after a blank it is read as a command.
        if (reader.AtEnd() || line.front() == '#') {
            continue;
        }
        const std::string command = reader.Word();
        if (command == "case") {
            cases.emplace_back();
            cases.back().name = reader.Word();
        } else if (cases.empty()) {
            // The commands other than "case" fill in the latest case, so there must be one.
            reader.Fail("\"" + command + "\" before the first case");
        } else if (command == "file") {
            cases.back().start = Case::Start::File;
            // Takes at least one text and joins them all, so long contents can be built from
            // pieces; an empty file is written as "".
            do {
                cases.back().bytes += reader.Text();
            } while (!reader.AtEnd());
        } else if (command == "nofile") {
            cases.back().start = Case::Start::NoFile;
        } else if (command == "folder") {
            cases.back().start = Case::Start::Folder;
        } else if (command == "read" || command == "write") {
            Operation operation;
            operation.kind = command == "read" ? Operation::Kind::Read : Operation::Kind::Write;
            operation.section = reader.Text();
            operation.key = reader.Text();
            operation.text = reader.Text();
            cases.back().operations.push_back(std::move(operation));
        } else if (command == "differs") {
            cases.back().known_difference = reader.Text();
        } else {
            reader.Fail("unknown command \"" + command + "\"");
        }
        // Catches what is left over after commands with a fixed number of arguments.
        if (!reader.AtEnd()) {
            reader.Fail("more than the command takes");
        }
    }
    return cases;
}

std::string RunCase(const Case& c, const std::string& folder, ProfileFunctions& functions) {
    // The name is appended directly, so `folder` must end with a separator.
    const std::string file = folder + "settings.ini";
    Prepare(c, file);
    std::string transcript = "case " + c.name + "\n";
    for (const Operation& operation : c.operations) {
        // Quoting turns line breaks into escapes, which keeps an operation on one line and stops a
        // text from starting a line that SplitTranscript would take for a new case.
        const std::string arguments =
            Quote(operation.section) + " " + Quote(operation.key) + " " + Quote(operation.text);
        if (operation.kind == Operation::Kind::Read) {
            const std::string answer =
                functions.Read(file, operation.section, operation.key, operation.text);
            transcript += "read " + arguments + " -> " + Quote(answer) + "\n";
        } else {
            const bool written =
                functions.Write(file, operation.section, operation.key, operation.text);
            transcript += "write " + arguments + " -> " + (written ? "ok" : "refused") + "\n";
            // Recorded after refused writes too, which shows whether they changed the file.
            transcript += FileState(file) + "\n";
        }
    }
    return transcript;
}

std::map<std::string, std::string> SplitTranscript(std::string_view text) {
    std::map<std::string, std::string> cases;
    // Points into the map; this stays valid as cases are added, since std::map does not move its
    // elements.
    std::string* current = nullptr;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // The line keeps its newline, so the pieces of a case join up to exactly the text that was
        // read.
        const std::string_view line =
            text.substr(0, newline == std::string_view::npos ? text.size() : newline + 1);
        text.remove_prefix(line.size());
        if (line.starts_with("case ")) {
            std::string_view name = line.substr(5);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
                name.remove_suffix(1);
            }
            // A name that comes twice leads to the same entry, and its second part is appended to
            // the first.
            current = &cases[std::string(name)];
        }
        // Lines before the first "case " line belong to no case and are dropped.
        if (current != nullptr) {
            current->append(line);
        }
    }
    return cases;
}

std::string ReadWholeFile(const std::string& file) {
    // Binary mode keeps CR LF as two bytes on Windows too, so the transcript shows the line ends
    // really in the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace settings_corpus
