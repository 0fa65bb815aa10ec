#include "platform/posix/exported_registry.h"

#include <fcntl.h>

#include <cstddef>
#include <optional>
#include <utility>

#include "platform/posix/file_descriptor.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr std::string_view kLocalMachineRoot = "HKEY_LOCAL_MACHINE\\";
constexpr std::string_view kAnsiHeader = "REGEDIT4";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The longest logical line that is read. No registry editor writes longer ones; a longer line
// is passed over, so that reading needs no memory that grows with the file.
constexpr std::size_t kMaxLineLength = 1 << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimBlanks(std::string_view text) {
    return text::Trim(text, IsBlank);
}

// A logical line of the file: its physical lines without the blanks around them, one that ends
// in "\" joined with the next. The text is the splitter's own, good while the callback runs.
struct LogicalLine {
    std::string_view text;
    bool too_long = false;  // over kMaxLineLength: its text is not all there
};

// Splits the file's text, given in pieces, into logical lines.
class LineSplitter {
  public:
    template <typename OnLine>
    void Feed(std::string_view text, OnLine on_line) {
        for (const char c : text) {
            if (c == '\n') {
                EndPhysicalLine(on_line);
            } else {
                PhysicalLineByte(c);
            }
        }
    }

    template <typename OnLine>
    void Finish(OnLine on_line) {
        if (physical_has_bytes_) {
            EndPhysicalLine(on_line);
        }
        if (length_ > 0) {
            Emit(on_line);
        }
    }

  private:
    void PhysicalLineByte(char c) {
        physical_has_bytes_ = true;
        if (IsBlank(c)) {
            // Blanks count only between other bytes of the physical line.
            if (physical_started_) {
                if (blanks_.size() <= kMaxLineLength) {
                    blanks_ += c;
                }
                ++blank_count_;
            }
            return;
        }
        physical_started_ = true;
        length_ += blank_count_ + 1;
        if (length_ > kMaxLineLength) {
            too_long_ = true;
        } else {
            line_.append(blanks_).push_back(c);
        }
        trailing_backslashes_ = blank_count_ > 0 ? 0 : trailing_backslashes_;
        trailing_backslashes_ = c == '\\' ? trailing_backslashes_ + 1 : 0;
        blanks_.clear();
        blank_count_ = 0;
    }

    template <typename OnLine>
    void EndPhysicalLine(OnLine on_line) {
        blanks_.clear();
        blank_count_ = 0;
        physical_started_ = false;
        physical_has_bytes_ = false;
        if (trailing_backslashes_ > 0) {
            // Continued on the next physical line, without the "\".
            --trailing_backslashes_;
            --length_;
            if (!too_long_) {
                line_.pop_back();
            }
            return;
        }
        Emit(on_line);
    }

    template <typename OnLine>
    void Emit(OnLine on_line) {
        on_line(LogicalLine{line_, too_long_});
        line_.clear();
        length_ = 0;
        too_long_ = false;
        trailing_backslashes_ = 0;
    }

    std::string line_;  // the logical line so far, while it is not too long
    std::size_t length_ = 0;
    bool too_long_ = false;
    std::size_t trailing_backslashes_ = 0;  // "\" at the end of the logical line so far
    std::string blanks_;  // after the physical line's last other byte, kept while few
    std::size_t blank_count_ = 0;
    bool physical_started_ = false;  // a byte that is not blank came on this physical line
    bool physical_has_bytes_ = false;
};

// Gives `on_line` the export file's logical lines in order, a block of the file at a time. The
// file may be UTF-8 (with or without a mark) or UTF-16LE with its mark. False when it cannot be
// read: only a readable regular file counts, not a directory, a device or a FIFO.
template <typename OnLine>
bool ForEachLine(const std::string& file_name, OnLine on_line) {
    const std::optional<posix::RegularFile> file = posix::OpenRegularFile(file_name, O_RDONLY);
    if (!file) {
        return false;
    }
    posix::FileReader reader(file->descriptor.get(), 0);
    std::optional<text::Utf16Decoder> utf16;
    bool first = true;
    LineSplitter lines;
    std::string decoded;
    for (;;) {
        std::optional<std::string_view> bytes = reader.Next();
        if (!bytes) {
            return false;
        }
        if (bytes->empty()) {
            break;
        }
        if (std::exchange(first, false)) {
            // A mark is whole in the first block: blocks are far longer than marks.
            if (bytes->starts_with(kUtf16LeMark)) {
                utf16.emplace(text::ByteOrder::LittleEndian);
                bytes->remove_prefix(kUtf16LeMark.size());
            } else if (bytes->starts_with(kUtf8Mark)) {
                bytes->remove_prefix(kUtf8Mark.size());
            }
        }
        if (utf16) {
            decoded.clear();
            utf16->DecodeBytes(*bytes, decoded);
            lines.Feed(decoded, on_line);
        } else {
            lines.Feed(*bytes, on_line);
        }
    }
    if (utf16) {
        decoded.clear();
        utf16->Finish(decoded);
        lines.Feed(decoded, on_line);
    }
    lines.Finish(on_line);
    return true;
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

// Goes through the export file for the key `wanted` (a path below the root, in folded case):
// tells whether the key exists, listed itself or through a subkey, and gives `on_value_line`
// each value line of the key's own, with whether its text types are UTF-16 ("Version 5.00"
// files) or single bytes ("REGEDIT4"). Nothing when the file cannot be read.
template <typename OnValueLine>
std::optional<bool> ReadKey(const std::string& export_file, const std::string& wanted,
                            OnValueLine on_value_line) {
    const std::string wanted_prefix = wanted + "\\";
    bool first = true;
    bool utf16_text = true;
    bool exists = false;
    bool inside = false;
    const bool read = ForEachLine(export_file, [&](const LogicalLine& line) {
        if (std::exchange(first, false)) {
            utf16_text = line.too_long || line.text != kAnsiHeader;
        }
        if (line.text.starts_with('[')) {
            // A key line too long to be read whole names no key that is looked for.
            const std::size_t close = line.text.rfind(']');
            const std::string name = line.too_long || close == std::string::npos
                                         ? std::string()
                                         : text::AsciiLower(line.text.substr(1, close - 1));
            inside = !line.too_long && name == wanted;
            exists = exists || inside || (!line.too_long && name.starts_with(wanted_prefix));
        } else if (inside && !line.too_long) {
            on_value_line(line.text, utf16_text);
        }
    });
    if (!read) {
        return std::nullopt;
    }
    return exists;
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

// A key of the export file. Its values are looked up in the file each time one is asked for,
// so that no more of the file is kept than the one value.
class ExportedRegistryKey final : public RegistryKey {
  public:
    ExportedRegistryKey(std::string export_file, std::string path)
        : export_file_(std::move(export_file)), path_(std::move(path)) {}

    std::optional<RegistryValue> QueryValue(std::string_view name) const override {
        const std::string folded = text::AsciiLower(name);
        std::optional<RegistryValue> value;
        // A later line of the same name wins; "-" deletes the value, and data that cannot be
        // read leaves it as it was.
        ReadKey(export_file_, path_, [&](std::string_view line, bool utf16_text) {
            std::optional<ValueLine> parsed = ParseValueLine(line);
            if (!parsed || text::AsciiLower(parsed->name) != folded) {
                return;
            }
            if (parsed->data == "-") {
                value.reset();
            } else if (auto data = ParseData(parsed->data, utf16_text)) {
                value = std::move(*data);
            }
        });
        return value;
    }

  private:
    std::string export_file_;
    std::string path_;
};

}  // namespace

std::unique_ptr<RegistryKey> ExportedRegistry::OpenLocalMachineKey(std::string_view path) const {
    if (path.starts_with('\\')) {
        path.remove_prefix(1);
    }
    std::string wanted = text::AsciiLower(std::string(kLocalMachineRoot).append(path));
    const std::optional<bool> exists = ReadKey(export_file_, wanted, [](std::string_view, bool) {});
    if (!exists || !*exists) {
        return nullptr;
    }
    return std::make_unique<ExportedRegistryKey>(export_file_, std::move(wanted));
}

}  // namespace platform
