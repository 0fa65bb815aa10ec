// platform::ProfileFile over a real file holding the fuzzed bytes (narrow text, or UTF-16 with its
// byte-order mark), checked by what must hold of any file rather than by making the expected
// bytes with the code under test:
// - a read changes nothing, and gives what the same text gives in the other encoding;
// - a write, with any names, is not refused and keeps the file in its encoding;
// - a write of names and a value that a caller can pass (in a UTF-16 file, ones it can hold):
//   the value reads back as a read gives it, every other name reads as before, only the key's
//   line changed (the unit test of the text rules checks the same on texts), and writing the
//   value as it reads back changes no byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/settings_input.h"
#include "platform/profile_file.h"

namespace {

constexpr std::string_view kDefault = "\x01no such key";

const fuzz::ScratchFile& File() {
    static const fuzz::ScratchFile file("settings.ini");
    return file;
}

// A second file, for texts that the checks make.
const fuzz::ScratchFile& OtherFile() {
    static const fuzz::ScratchFile file("other.ini");
    return file;
}

// What a read returns of a value: a C string, without matching quotes, cut.
std::string AsRead(std::string_view value) {
    value = value.substr(0, value.find('\0'));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, platform::ProfileFile::kMaxValueLength));
}

// A file's bytes: its byte-order mark and its text as UTF-8.
struct FileText {
    std::string_view mark;
    bool big_endian = false;
    std::string text;
};

FileText TextOf(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool big_endian = bytes.front() == '\xFE';
        return {bytes.substr(0, 2), big_endian, fuzz::Utf16ToUtf8(bytes.substr(2), big_endian)};
    }
    return {{}, false, std::string(bytes)};
}

std::string Read(const fuzz::ScratchFile& file, std::string_view section, std::string_view key) {
    return platform::ProfileFile(file.path()).ReadString(section, key, kDefault);
}

void CheckOtherEncodingReadsTheSame(const fuzz::SettingsInput& in, const FileText& file,
                                    const std::string& read) {
    if (file.mark.empty()) {
        if (!fuzz::IsWellFormedUtf8(in.text)) {
            return;  // a UTF-16 file cannot hold it
        }
        OtherFile().Write("\xFF\xFE" + fuzz::Utf8ToUtf16(in.text, false));
    } else {
        OtherFile().Write(file.text);
    }
    fuzz::Check(Read(OtherFile(), in.section, in.key) == read,
                "the other encoding reads differently", in.text);
}

void CheckEncodingKept(const FileText& before, std::string_view written) {
    const FileText after = TextOf(written);
    fuzz::Check(after.mark == before.mark, "the byte-order mark changed", written);
    if (!after.mark.empty()) {
        fuzz::Check(
            std::string(after.mark) + fuzz::Utf8ToUtf16(after.text, after.big_endian) == written,
            "not UTF-16 text", written);
    }
}

void CheckWrittenValue(const fuzz::SettingsInput& in, const FileText& before,
                       std::string_view written) {
    const std::string as_read = AsRead(fuzz::TrimIniBlanks(in.value));
    fuzz::Check(Read(File(), in.section, in.key) == as_read, "the written value does not read back",
                in.value);
    fuzz::CheckOnlyTheValueChanged(in, before.text, TextOf(written).text,
                                   Read(OtherFile(), in.section, in.key) != kDefault,
                                   [&](std::string_view alone) {
                                       OtherFile().Write(alone);
                                       return Read(OtherFile(), in.section, in.key) == as_read;
                                   });
    fuzz::Check(platform::ProfileFile(File().path())
                        .WriteString(in.section, in.key, fuzz::TrimIniBlanks(in.value)) &&
                    File().Read() == written,
                "writing the value as read changed the file", File().Read());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz::ParseSettingsInput(fuzz::AsText(data, size));
    if (!in) {
        return 0;
    }
    const fuzz::ScratchFile& file = File();
    file.Write(in->text);
    const FileText before = TextOf(in->text);

    const std::string read = Read(file, in->section, in->key);
    fuzz::Check(read.size() <= platform::ProfileFile::kMaxValueLength &&
                    read.find('\0') == std::string::npos,
                "a read gives more than a C string of the limit", read);
    fuzz::Check(file.Read() == in->text, "a read changed the file");
    const std::vector<fuzz::NamePair> probes = fuzz::ProbeNames(*in);
    std::vector<std::string> probes_read;
    for (const fuzz::NamePair& probe : probes) {
        probes_read.push_back(Read(file, probe.section, probe.key));
    }
    CheckOtherEncodingReadsTheSame(*in, before, read);
    // The text as a file of its own encoding holds it, for the checks that read the text.
    OtherFile().Write(in->text);

    fuzz::Check(platform::ProfileFile(file.path()).WriteString(in->section, in->key, in->value),
                "write refused");
    const std::string written = file.Read();
    CheckEncodingKept(before, written);

    const bool holdable = before.mark.empty() ||
                          (fuzz::IsWellFormedUtf8(in->section) && fuzz::IsWellFormedUtf8(in->key) &&
                           fuzz::IsWellFormedUtf8(in->value));
    if (!fuzz::CallerCanWrite(in->section, in->key, in->value) || !holdable) {
        return 0;
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (!(fuzz::SameIniName(probes[i].section, in->section) &&
              fuzz::SameIniName(probes[i].key, in->key))) {
            fuzz::Check(Read(file, probes[i].section, probes[i].key) == probes_read[i],
                        "another key reads differently", probes[i].key);
        }
    }
    CheckWrittenValue(*in, before, written);
    return 0;
}
