// The settings-file text rules (platform::ini): reading and writing any text, with any names,
// stays inside the text; a read finds the same value whatever the case of the names and the
// blanks around them, and gives bytes of one line of the text without blanks around them; a
// write of names and a value that a caller can pass changes only that value:
// - the value reads back as written, without the blanks a read drops;
// - writing the value as read back changes nothing;
// - of the original text, only bytes of one line are replaced; new bytes are at most three lines
//   (an ended last line, a section line, the key line), none when the key already had a value,
//   and then the changed line alone, under its section, reads as the new value;
// - every other (section, key) reads as before.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/settings_input.h"
#include "platform/posix/ini_text.h"

namespace {

using platform::ini::FindValue;
using platform::ini::WithValue;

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

void CheckReadRules(const fuzz::SettingsInput& in) {
    const std::optional<std::string> value = FindValue(in.text, in.section, in.key);
    fuzz::Check(FindValue(in.text, fuzz::AsciiUpper(in.section), fuzz::AsciiLower(in.key)) == value,
                "the case of the names matters", in.key);
    const std::string blank_section = " \t" + std::string(in.section) + "\x1a ";
    const std::string blank_key = "\r " + std::string(in.key) + "\t";
    fuzz::Check(FindValue(in.text, blank_section, blank_key) == value,
                "blanks around the names matter", in.key);
    if (value) {
        fuzz::Check(value->find_first_of(kLineEnds) == std::string::npos &&
                        in.text.find(*value) != std::string::npos &&
                        fuzz::TrimIniBlanks(*value) == *value,
                    "the value read is not a trimmed part of one line", *value);
    }
}

void CheckOnlyTheValueChanged(const fuzz::SettingsInput& in, std::string_view written) {
    const std::string_view text = in.text;
    const bool had_value = FindValue(text, in.section, in.key).has_value();
    const Change change = Difference(text, written);
    const std::string_view removed =
        text.substr(change.prefix, text.size() - change.suffix - change.prefix);
    const std::string_view added =
        written.substr(change.prefix, written.size() - change.suffix - change.prefix);
    fuzz::Check(removed.find_first_of(kLineEnds) == std::string_view::npos,
                "bytes of other lines removed", removed);
    fuzz::Check(std::count(added.begin(), added.end(), '\n') <= (had_value ? 0 : 3),
                "more lines added than a write needs", added);
    if (had_value && !(removed.empty() && added.empty())) {
        const std::string alone = "[" + std::string(fuzz::TrimIniBlanks(in.section)) + "]\n" +
                                  std::string(LineAround(written, change.prefix, change.prefix));
        fuzz::Check(FindValue(alone, in.section, in.key) == fuzz::TrimIniBlanks(in.value),
                    "the changed line is not the key's line", alone);
    }
    const std::size_t most_added = in.section.size() + in.key.size() + in.value.size() + 9;
    fuzz::Check(written.size() <= text.size() + most_added, "text grew too much", written);
}

void CheckOtherNamesReadAsBefore(const fuzz::SettingsInput& in, std::string_view written) {
    for (const fuzz::NamePair& probe : fuzz::ProbeNames(in)) {
        if (fuzz::SameIniName(probe.section, in.section) && fuzz::SameIniName(probe.key, in.key)) {
            continue;
        }
        fuzz::Check(FindValue(in.text, probe.section, probe.key) ==
                        FindValue(written, probe.section, probe.key),
                    "another key reads differently", probe.key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = fuzz::ParseSettingsInput(fuzz::AsText(data, size));
    if (!fields) {
        return 0;
    }
    const fuzz::ExactCopy text(fields->text);
    const fuzz::ExactCopy section(fields->section);
    const fuzz::ExactCopy key(fields->key);
    const fuzz::ExactCopy value(fields->value);
    const fuzz::SettingsInput in{section,           key, value, fields->probe_section,
                                 fields->probe_key, text};

    // Any names at all.
    CheckReadRules(in);
    const std::string written = WithValue(in.text, in.section, in.key, in.value);
    if (!fuzz::CallerCanWrite(in.section, in.key, in.value)) {
        return 0;
    }

    const std::string_view trimmed_value = fuzz::TrimIniBlanks(in.value);
    fuzz::Check(FindValue(written, in.section, in.key) == trimmed_value,
                "the written value does not read back", written);
    fuzz::Check(WithValue(written, in.section, in.key, trimmed_value) == written,
                "writing the value as read changes the text", written);
    CheckOnlyTheValueChanged(in, written);
    CheckOtherNamesReadAsBefore(in, written);
    return 0;
}
