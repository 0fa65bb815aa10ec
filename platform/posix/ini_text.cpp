#include "platform/posix/ini_text.h"

#include <cstddef>

#include "platform/text.h"

namespace platform::ini {

namespace {

// Windows counts the end-of-file character Ctrl-Z among the blanks of an INI line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

std::string_view Trim(std::string_view text) {
    return text::Trim(text, IsBlank);
}

// One line of the text, as offsets into it.
struct Line {
    enum class Kind { Blank, Section, Entry };

    Kind kind = Kind::Blank;
    std::string_view name;        // section name, or key name without surrounding blanks
    bool has_equals = false;      // an entry line with "="
    std::size_t value_begin = 0;  // the value without surrounding blanks: [value_begin,
    std::size_t value_end = 0;    // value_end); for an entry without "=", its trimmed end
    std::size_t next = 0;         // first byte after the line and its line ending
    bool terminated = false;      // whether the line has a line ending
};

Line ParseLine(std::string_view text, std::size_t begin) {
    Line line;
    // A line ends in "\r\n", "\n" or a lone "\r", as Windows reads them.
    const std::size_t break_at = text.find_first_of("\r\n", begin);
    line.terminated = break_at != std::string_view::npos;
    const std::size_t end = line.terminated ? break_at : text.size();
    line.next = !line.terminated ? end : text.substr(end, 2) == "\r\n" ? end + 2 : end + 1;

    const std::string_view raw = text.substr(begin, end - begin);
    const std::string_view content = Trim(raw);
    if (content.empty()) {
        return line;
    }
    const std::size_t content_begin = begin + static_cast<std::size_t>(content.data() - raw.data());

    // A section line opens with "[" and names what stands before its last "]", without the
    // blanks around it. A "[" without any "]" makes an ordinary line.
    if (content.front() == '[') {
        const std::size_t close = raw.rfind(']');
        const std::size_t open = static_cast<std::size_t>(content.data() - raw.data());
        if (close != std::string_view::npos && close > open) {
            line.kind = Line::Kind::Section;
            line.name = Trim(raw.substr(open + 1, close - open - 1));
            return line;
        }
    }

    line.kind = Line::Kind::Entry;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        line.name = content;
        line.value_begin = line.value_end = content_begin + content.size();
        return line;
    }
    line.name = Trim(content.substr(0, equals));
    line.has_equals = true;
    const std::string_view value = Trim(content.substr(equals + 1));
    line.value_begin = value.empty() ? content_begin + content.size()
                                     : static_cast<std::size_t>(value.data() - text.data());
    line.value_end = line.value_begin + value.size();
    return line;
}

// Where a section and a key stand in a text.
struct Location {
    bool section_found = false;
    std::optional<Line> key;  // the key's line, when the section holds it
    Line last_section_line;   // the section's last line that is not blank
};

Location Locate(std::string_view text, std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    Location location;
    bool inside = false;
    for (std::size_t begin = 0; begin < text.size();) {
        const Line line = ParseLine(text, begin);
        begin = line.next;
        if (line.kind == Line::Kind::Section) {
            // Only the first section of that name counts.
            if (location.section_found) {
                break;
            }
            inside = text::EqualsIgnoringAsciiCase(line.name, section);
            if (inside) {
                location.section_found = true;
                location.last_section_line = line;
            }
            continue;
        }
        if (!inside || line.kind == Line::Kind::Blank) {
            continue;
        }
        location.last_section_line = line;
        if (text::EqualsIgnoringAsciiCase(line.name, key)) {
            location.key = line;
            break;
        }
    }
    return location;
}

// The line ending of the text's first line. A text without one gets Windows' "\r\n", as a file
// that Windows creates has it.
std::string_view LineEnding(std::string_view text) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos || (newline > 0 && text[newline - 1] == '\r')) {
        return "\r\n";
    }
    return "\n";
}

std::string Splice(std::string_view text, std::size_t begin, std::size_t end,
                   std::string_view insert) {
    std::string result;
    result.reserve(text.size() - (end - begin) + insert.size());
    result.append(text.substr(0, begin)).append(insert).append(text.substr(end));
    return result;
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    const Location location = Locate(text, section, key);
    if (!location.key || !location.key->has_equals) {
        return std::nullopt;
    }
    const Line& line = *location.key;
    return std::string(text.substr(line.value_begin, line.value_end - line.value_begin));
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const Location location = Locate(text, section, key);
    const std::string_view eol = LineEnding(text);

    if (location.key) {
        const Line& line = *location.key;
        const std::string insert = line.has_equals ? std::string(value) : "=" + std::string(value);
        return Splice(text, line.value_begin, line.value_end, insert);
    }

    const std::string entry = std::string(Trim(key)) + "=" + std::string(value) + std::string(eol);
    // A new line needs the one before it to be ended first.
    const auto after = [&](const Line& line) {
        return line.terminated ? std::string() : std::string(eol);
    };

    if (location.section_found) {
        const Line& last = location.last_section_line;
        return Splice(text, last.next, last.next, after(last) + entry);
    }

    std::string result(text);
    if (!result.empty() && result.back() != '\n' && result.back() != '\r') {
        result += eol;
    }
    result.append("[").append(Trim(section)).append("]").append(eol).append(entry);
    return result;
}

}  // namespace platform::ini
