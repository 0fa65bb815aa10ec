#include "fuzz/settings_input.h"

#include <algorithm>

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

}  // namespace fuzz
