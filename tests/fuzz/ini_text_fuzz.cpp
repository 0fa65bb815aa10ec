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

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/settings_input.h"
#include "platform/text/ini.h"

namespace {

using platform::ini::FindValue;
using platform::ini::WithValue;

// A line ends in LF, CR LF or a lone CR, as Windows reads INI files.
constexpr std::string_view kLineEnds = "\r\n";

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
    fuzz::CheckOnlyTheValueChanged(in, in.text, written,
                                   FindValue(in.text, in.section, in.key).has_value(),
                                   [&](std::string_view alone) {
                                       return FindValue(alone, in.section, in.key) == trimmed_value;
                                   });
    CheckOtherNamesReadAsBefore(in, written);
    return 0;
}
