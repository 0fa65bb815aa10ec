#include "platform/posix/exported_registry.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "platform/text.h"

namespace platform {

namespace {

constexpr std::string_view kLocalMachineRoot = "HKEY_LOCAL_MACHINE\\";
constexpr std::string_view kAnsiHeader = "REGEDIT4";

// The file's text as UTF-8, or nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& file_name) {
    std::ifstream file(file_name, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::nullopt;
    }
    if (bytes.starts_with("\xFF\xFE")) {
        return text::Utf16BytesToUtf8(std::string_view(bytes).substr(2),
                                      text::ByteOrder::LittleEndian);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
    }
    return bytes;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimBlanks(std::string_view text) {
    return text::Trim(text, IsBlank);
}

// The file's lines without blanks around them, a line ending in "\" joined with the next.
std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string physical;
    std::string pending;
    while (std::getline(stream, physical)) {
        pending += TrimBlanks(physical);
        if (!pending.empty() && pending.back() == '\\') {
            pending.pop_back();
            continue;
        }
        lines.push_back(std::move(pending));
        pending.clear();
    }
    if (!pending.empty()) {
        lines.push_back(std::move(pending));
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

class ExportedRegistryKey final : public RegistryKey {
  public:
    // Values by their names in folded case.
    using Values = std::map<std::string, RegistryValue>;

    explicit ExportedRegistryKey(Values values) : values_(std::move(values)) {}

    std::optional<RegistryValue> QueryValue(std::string_view name) const override {
        const auto found = values_.find(text::AsciiLower(name));
        if (found == values_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

  private:
    Values values_;
};

// Applies one value line ("name"=data or @=data) to `values`.
void ApplyValueLine(std::string_view line, bool utf16_text, ExportedRegistryKey::Values& values) {
    std::string name;
    if (line.starts_with('@')) {
        line.remove_prefix(1);
    } else if (auto quoted = TakeQuoted(line)) {
        name = std::move(*quoted);
    } else {
        return;
    }
    line = TrimBlanks(line);
    if (!line.starts_with('=')) {
        return;
    }
    const std::string_view data = TrimBlanks(line.substr(1));
    const std::string folded = text::AsciiLower(name);
    if (data == "-") {
        values.erase(folded);
    } else if (auto value = ParseData(data, utf16_text)) {
        values.insert_or_assign(folded, std::move(*value));
    }
}

}  // namespace

std::unique_ptr<RegistryKey> ExportedRegistry::OpenLocalMachineKey(std::string_view path) const {
    const auto text = ReadText(export_file_);
    if (!text) {
        return nullptr;
    }
    if (path.starts_with('\\')) {
        path.remove_prefix(1);
    }
    const std::string wanted = text::AsciiLower(std::string(kLocalMachineRoot).append(path));
    const std::string wanted_prefix = wanted + "\\";

    const std::vector<std::string> lines = LogicalLines(*text);
    const bool utf16_text = lines.empty() || lines.front() != kAnsiHeader;
    bool exists = false;
    bool inside = false;
    ExportedRegistryKey::Values values;
    for (const std::string& line : lines) {
        if (line.starts_with('[')) {
            const std::size_t close = line.rfind(']');
            const std::string name = close == std::string::npos
                                         ? std::string()
                                         : text::AsciiLower(line.substr(1, close - 1));
            // A key exists when it is listed itself or has a subkey listed.
            inside = name == wanted;
            exists = exists || inside || name.starts_with(wanted_prefix);
        } else if (inside) {
            ApplyValueLine(line, utf16_text, values);
        }
    }
    if (!exists) {
        return nullptr;
    }
    return std::make_unique<ExportedRegistryKey>(std::move(values));
}

}  // namespace platform
