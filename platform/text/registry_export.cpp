#include "platform/text/registry_export.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/ascii.h"
#include "platform/text/unicode.h"

namespace platform {

namespace {

constexpr std::string_view kLocalMachineRoot = "HKEY_LOCAL_MACHINE\\";
constexpr std::string_view kAnsiHeader = "REGEDIT4";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimBlanks(std::string_view text) {
    return text::Trim(text, IsBlank);
}

// The file's text: UTF-8 (with or without a mark) or UTF-16LE with its mark.
std::string TextOf(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark)) {
        return text::Utf16BytesToUtf8(bytes.substr(kUtf16LeMark.size()),
                                      text::ByteOrder::LittleEndian);
    }
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
    }
    return std::string(bytes);
}

// The logical lines of the text: its lines without the blanks around them, one that ends in "\"
// joined with the next without the "\".
std::vector<std::string> LogicalLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool continued = false;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        line += TrimBlanks(text.substr(begin, end - begin));
        begin = end + 1;
        continued = line.ends_with('\\');
        if (continued) {
            line.pop_back();
        } else {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (continued) {
        lines.push_back(std::move(line));
    }
    return lines;
}

// A quoted text at the start of `text` with the export format's escapes (\\ and \"), moving
// `text` past it; nothing when the closing quote is missing.
std::optional<std::string> TakeQuoted(std::string_view& text) {
    if (text.empty() || text.front() != '"') {
        return std::nullopt;
    }
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return result;
        }
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        }
        result += text[i];
    }
    return std::nullopt;
}

std::optional<unsigned> HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    const char lower = static_cast<char>(c | 0x20);
    if (lower >= 'a' && lower <= 'f') {
        return static_cast<unsigned>(lower - 'a' + 10);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ParseHexNumber(std::string_view text, std::size_t max_digits) {
    text = TrimBlanks(text);
    if (text.empty() || text.size() > max_digits) {
        return std::nullopt;
    }
    std::uint32_t number = 0;
    for (const char c : text) {
        const auto digit = HexDigit(c);
        if (!digit) {
            return std::nullopt;
        }
        number = number << 4 | *digit;
    }
    return number;
}

// "aa,bb,..." as bytes; an empty list is no bytes.
std::optional<std::string> ParseHexBytes(std::string_view text) {
    std::string bytes;
    text = TrimBlanks(text);
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const auto byte = ParseHexNumber(text.substr(0, comma), 2);
        if (!byte) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return bytes;
}

bool IsTextType(RegistryType type) {
    return type == RegistryType::String || type == RegistryType::ExpandString ||
           type == RegistryType::MultiString;
}

// The data after "=" of a value line. Nothing for a deleted ("-") or unreadable value.
std::optional<RegistryValue> ParseData(std::string_view data, bool utf16_text) {
    if (data.starts_with('"')) {
        auto text = TakeQuoted(data);
        if (!text || !TrimBlanks(data).empty()) {
            return std::nullopt;
        }
        *text += '\0';
        return RegistryValue{RegistryType::String, std::move(*text)};
    }
    if (data.starts_with("dword:")) {
        const auto number = ParseHexNumber(data.substr(6), 8);
        if (!number) {
            return std::nullopt;
        }
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>((*number >> shift) & 0xFF);
        }
        return RegistryValue{RegistryType::DWord, std::move(bytes)};
    }
    RegistryType type = RegistryType::Binary;
    if (data.starts_with("hex(")) {
        const std::size_t close = data.find("):");
        const auto number = close == std::string_view::npos
                                ? std::nullopt
                                : ParseHexNumber(data.substr(4, close - 4), 8);
        if (!number) {
            return std::nullopt;
        }
        type = static_cast<RegistryType>(*number);
        data.remove_prefix(close + 2);
    } else if (data.starts_with("hex:")) {
        data.remove_prefix(4);
    } else {
        return std::nullopt;
    }
    auto bytes = ParseHexBytes(data);
    if (!bytes) {
        return std::nullopt;
    }
    if (utf16_text && IsTextType(type)) {
        *bytes = text::Utf16BytesToUtf8(*bytes, text::ByteOrder::LittleEndian);
    }
    return RegistryValue{type, std::move(*bytes)};
}

// The name of a value line ("name"=data or @=data, the default value's name being empty), and
// its data after the "="; nothing for any other line.
struct ValueLine {
    std::string name;
    std::string_view data;
};
std::optional<ValueLine> ParseValueLine(std::string_view line) {
    std::string name;
    if (line.starts_with('@')) {
        line.remove_prefix(1);
    } else if (auto quoted = TakeQuoted(line)) {
        name = std::move(*quoted);
    } else {
        return std::nullopt;
    }
    line = TrimBlanks(line);
    if (!line.starts_with('=')) {
        return std::nullopt;
    }
    return ValueLine{std::move(name), TrimBlanks(line.substr(1))};
}

// A key read from the file, with its values by name in folded case.
class ExportedKey final : public RegistryKey {
  public:
    explicit ExportedKey(std::map<std::string, RegistryValue> values)
        : values_(std::move(values)) {}

    std::optional<RegistryValue> QueryValue(std::string_view name) const override {
        const auto found = values_.find(text::AsciiLower(name));
        return found == values_.end() ? std::nullopt : std::optional(found->second);
    }

  private:
    std::map<std::string, RegistryValue> values_;
};

}  // namespace

std::unique_ptr<RegistryKey> FindExportedKey(std::string_view file_bytes, std::string_view path) {
    if (path.starts_with('\\')) {
        path.remove_prefix(1);
    }
    const std::string wanted = text::AsciiLower(std::string(kLocalMachineRoot).append(path));
    const std::vector<std::string> lines = LogicalLines(TextOf(file_bytes));
    // Text types are UTF-16 in "Version 5.00" files, single bytes in "REGEDIT4" ones.
    const bool utf16_text = lines.empty() || lines.front() != kAnsiHeader;
    std::map<std::string, RegistryValue> values;
    bool exists = false;
    bool inside = false;
    for (const std::string_view line : lines) {
        if (line.starts_with('[')) {
            const std::size_t close = line.rfind(']');
            const std::string name =
                close == std::string_view::npos ? "" : text::AsciiLower(line.substr(1, close - 1));
            inside = name == wanted;
            exists = exists || inside || name.starts_with(wanted + "\\");
            continue;
        }
        const std::optional<ValueLine> value = inside ? ParseValueLine(line) : std::nullopt;
        if (!value) {
            continue;
        }
        // A later line of the same name wins; "-" deletes the value, and data that cannot be
        // read leaves it as it was.
        const std::string name = text::AsciiLower(value->name);
        if (value->data == "-") {
            values.erase(name);
        } else if (auto data = ParseData(value->data, utf16_text)) {
            values.insert_or_assign(name, std::move(*data));
        }
    }
    return exists ? std::make_unique<ExportedKey>(std::move(values)) : nullptr;
}

}  // namespace platform
