#include "platform/text/ini.h"

#include <algorithm>

#include "platform/text/ascii.h"
#include "platform/text/unicode.h"

namespace platform::ini {

namespace {

std::string_view Trim(std::string_view text) {
    return text::Trim(text, IsBlank);
}

bool SameName(std::string_view in_text, std::string_view asked) {
    return text::EqualsIgnoringAsciiCase(Trim(in_text), asked);
}

// Where a section and a key of it stand in a text.
struct Place {
    bool section = false;
    std::size_t after_section = 0;    // where the line after the section's last line that is not
    bool section_line_ended = false;  // blank begins, and whether that line has an ending
    bool key = false;
    bool key_has_equals = false;
    std::size_t value_begin = 0;  // the value without the blanks around it; for a key without
    std::size_t value_end = 0;    // "=", or an empty value, the end of the line's last blank
};

Place Locate(std::string_view text, std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    Place place;
    bool inside = false;  // the lines are in the section asked for
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
        const bool ended = end < text.size();
        const bool crlf = ended && text[end] == '\r' && text.substr(end + 1, 1) == "\n";
        const std::size_t next = ended ? end + (crlf ? 2 : 1) : end;
        const std::string_view line = Trim(text.substr(begin, end - begin));
        const std::size_t line_begin = static_cast<std::size_t>(line.data() - text.data());
        begin = next;
        if (line.empty()) {
            continue;
        }
        // A section's name is what stands between the "[" and the line's last "]"; a "[" without
        // a "]" after it makes an ordinary line.
        const std::size_t close = line.rfind(']');
        if (line.front() == '[' && close != std::string_view::npos) {
            if (place.section) {
                break;  // the end of the section asked for
            }
            inside = SameName(line.substr(1, close - 1), section);
            place.section = inside;
            place.after_section = next;
            place.section_line_ended = ended;
            continue;
        }
        if (!inside) {
            continue;
        }
        place.after_section = next;
        place.section_line_ended = ended;
        // A line without "=" is a key's name as a whole.
        const std::size_t equals = line.find('=');
        if (!SameName(line.substr(0, equals), key)) {
            continue;
        }
        place.key = true;
        place.key_has_equals = equals != std::string_view::npos;
        const std::string_view value =
            place.key_has_equals ? Trim(line.substr(equals + 1)) : std::string_view();
        place.value_end = line_begin + line.size();
        place.value_begin = value.empty() ? place.value_end : place.value_end - value.size();
        break;
    }
    return place;
}

// The line ending of the text's first "\n"; "\r\n" when it has none.
std::string_view LineEndingOf(std::string_view text) {
    const std::size_t newline = text.find('\n');
    return newline != std::string_view::npos && (newline == 0 || text[newline - 1] != '\r')
               ? "\n"
               : "\r\n";
}

// The byte-order mark of a UTF-16 file.
std::string_view MarkOf(FileEncoding encoding) {
    return encoding == FileEncoding::Utf16Be ? "\xFE\xFF" : "\xFF\xFE";
}

text::ByteOrder ByteOrderOf(FileEncoding encoding) {
    return encoding == FileEncoding::Utf16Be ? text::ByteOrder::BigEndian
                                             : text::ByteOrder::LittleEndian;
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    const Place place = Locate(text, section, key);
    if (!place.key || !place.key_has_equals) {
        return std::nullopt;
    }
    return std::string(text.substr(place.value_begin, place.value_end - place.value_begin));
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const Place place = Locate(text, section, key);
    std::size_t begin = text.size();
    std::size_t end = text.size();
    std::string insert;
    if (place.key) {
        begin = place.value_begin;
        end = place.value_end;
        insert = (place.key_has_equals ? "" : "=") + std::string(value);
    } else {
        const std::string eol(LineEndingOf(text));
        const std::string entry = std::string(Trim(key)) + "=" + std::string(value) + eol;
        if (place.section) {
            // A new line needs the one before it to be ended first.
            begin = end = place.after_section;
            insert = (place.section_line_ended ? "" : eol) + entry;
        } else {
            const bool ended = text.empty() || text.back() == '\n' || text.back() == '\r';
            insert = (ended ? "" : eol) + "[" + std::string(Trim(section)) + "]" + eol + entry;
        }
    }
    std::string result;
    result.reserve(text.size() - (end - begin) + insert.size());
    result.append(text.substr(0, begin)).append(insert).append(text.substr(end));
    return result;
}

std::string AsReturned(std::string_view value, std::size_t max_length) {
    value = value.substr(0, value.find('\0'));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, max_length));
}

FileText DecodeFile(std::string_view bytes) {
    for (const FileEncoding encoding : {FileEncoding::Utf16Le, FileEncoding::Utf16Be}) {
        if (bytes.starts_with(MarkOf(encoding))) {
            return {encoding, text::Utf16BytesToUtf8(bytes.substr(MarkOf(encoding).size()),
                                                     ByteOrderOf(encoding))};
        }
    }
    return {FileEncoding::Narrow, std::string(bytes)};
}

std::string EncodeFile(FileEncoding encoding, std::string_view text) {
    if (encoding == FileEncoding::Narrow) {
        return std::string(text);
    }
    return std::string(MarkOf(encoding)) +
           text::Utf16ToBytes(text::Utf8ToUtf16(text), ByteOrderOf(encoding));
}

}  // namespace platform::ini
