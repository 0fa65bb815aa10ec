#include "fuzz/settings_input.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"

namespace fuzz {

std::optional<SettingsInput> ParseSettingsInput(std::string_view input) {
    const auto fields = SplitFields(input, 5);
    if (!fields) {
        return std::nullopt;
    }
    const auto& f = *fields;
    return SettingsInput{f[0], f[1], f[2], f[3], f[4], f[5]};
}

std::string_view TrimIniBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r\x1a";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameIniName(std::string_view a, std::string_view b) {
    return AsciiLower(TrimIniBlanks(a)) == AsciiLower(TrimIniBlanks(b));
}

namespace {

bool OnOneLine(std::string_view text) {
    return text.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

constexpr std::size_t kTextSections = 4;
constexpr std::size_t kTextKeys = 8;

// Section and key names as the text's lines seem to hold them; a rough guess is enough here.
void AddTextNames(std::string_view text, std::vector<std::string_view>& sections,
                  std::vector<std::string_view>& keys) {
    while (!text.empty()) {
        const std::size_t newline = std::min(text.find('\n'), text.size());
        const std::string_view line = TrimIniBlanks(text.substr(0, newline));
        text.remove_prefix(std::min(newline + 1, text.size()));
        const std::size_t close = line.rfind(']');
        if (line.starts_with('[') && close != std::string_view::npos && close > 0) {
            if (sections.size() < kTextSections) {
                sections.push_back(line.substr(1, close - 1));
            }
        } else if (!line.empty() && keys.size() < kTextKeys) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
}

}  // namespace

bool CallerCanWrite(std::string_view section, std::string_view key, std::string_view value) {
    return OnOneLine(section) && OnOneLine(key) && OnOneLine(value) &&
           !TrimIniBlanks(section).empty() && !TrimIniBlanks(key).empty() &&
           key.find('=') == std::string_view::npos && !TrimIniBlanks(key).starts_with('[');
}

std::vector<NamePair> ProbeNames(const SettingsInput& input) {
    std::vector<std::string_view> sections{input.section, input.probe_section};
    std::vector<std::string_view> keys{input.key, input.probe_key};
    AddTextNames(input.text, sections, keys);
    std::vector<NamePair> pairs;
    for (const std::string_view section : sections) {
        for (const std::string_view key : keys) {
            pairs.push_back({section, key});
        }
    }
    return pairs;
}

namespace {

// Where `after` differs from `before`: `before` loses [prefix, before.size() - suffix) and
// `after` has [prefix, after.size() - suffix) in its place.
struct Change {
    std::size_t prefix = 0;
    std::size_t suffix = 0;
};

Change Difference(std::string_view before, std::string_view after) {
    Change change;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (change.prefix < shorter && before[change.prefix] == after[change.prefix]) {
        ++change.prefix;
    }
    while (change.prefix + change.suffix < shorter &&
           before[before.size() - 1 - change.suffix] == after[after.size() - 1 - change.suffix]) {
        ++change.suffix;
    }
    return change;
}

// A line ends in LF, CR LF or a lone CR, as Windows reads INI files.
constexpr std::string_view kLineEnds = "\r\n";

// The whole line (without its line ending) of `text` that holds the bytes [begin, end).
std::string_view LineAround(std::string_view text, std::size_t begin, std::size_t end) {
    const std::size_t line_begin = begin == 0 ? 0 : text.find_last_of(kLineEnds, begin - 1) + 1;
    const std::size_t line_end = std::min(text.find_first_of(kLineEnds, end), text.size());
    return text.substr(line_begin, line_end - line_begin);
}

}  // namespace

void CheckOnlyTheValueChanged(const SettingsInput& in, std::string_view before,
                              std::string_view written, bool had_value,
                              const std::function<bool(std::string_view alone)>& reads_as_written) {
    const Change change = Difference(before, written);
    const std::string_view removed =
        before.substr(change.prefix, before.size() - change.suffix - change.prefix);
    const std::string_view added =
        written.substr(change.prefix, written.size() - change.suffix - change.prefix);
    Check(removed.find_first_of(kLineEnds) == std::string_view::npos,
          "bytes of other lines removed", removed);
    Check(std::count(added.begin(), added.end(), '\n') <= (had_value ? 0 : 3),
          "more lines added than a write needs", added);
    if (had_value && !(removed.empty() && added.empty())) {
        const std::string alone = "[" + std::string(TrimIniBlanks(in.section)) + "]\n" +
                                  std::string(LineAround(written, change.prefix, change.prefix));
        Check(reads_as_written(alone), "the changed line is not the key's line", alone);
    }
    const std::size_t most_added = in.section.size() + in.key.size() + in.value.size() + 9;
    Check(written.size() <= before.size() + most_added, "text grew too much", written);
}

namespace {

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUnit(std::string& out, std::uint32_t unit, bool big_endian) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
}

// The code point of the well-formed sequence at `text[i]`, moving `i` past it; nothing when
// none begins there.
std::optional<std::uint32_t> NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || i + length > text.size()) {
        return std::nullopt;
    }
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if ((byte & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = code << 6 | (byte & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        return std::nullopt;
    }
    i += length;
    return code;
}

}  // namespace

std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
    std::vector<std::uint32_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = std::uint32_t{static_cast<unsigned char>(bytes[i])};
        const auto second = std::uint32_t{static_cast<unsigned char>(bytes[i + 1])};
        units.push_back(big_endian ? first << 8 | second : second << 8 | first);
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool high = units[i] >= 0xD800 && units[i] < 0xDC00;
        const bool low_next =
            i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
        if (high && low_next) {
            AppendUtf8(out, 0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, units[i] >= 0xD800 && units[i] < 0xE000 ? 0xFFFD : units[i]);
        }
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool big_endian) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<std::uint32_t> next = NextCodePoint(utf8, i);
        if (!next) {
            ++i;
        }
        const std::uint32_t code = next.value_or(0xFFFD);
        if (code >= 0x10000) {
            AppendUnit(out, 0xD800 + ((code - 0x10000) >> 10), big_endian);
            AppendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF), big_endian);
        } else {
            AppendUnit(out, code, big_endian);
        }
    }
    return out;
}

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (!NextCodePoint(text, i)) {
            return false;
        }
    }
    return true;
}

}  // namespace fuzz
