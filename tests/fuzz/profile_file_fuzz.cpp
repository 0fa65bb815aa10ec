// platform::ProfileFile over a real file holding the fuzzed bytes (narrow or UTF-16 text):
// - a read gives what the text rules find (or the default), ending at a NUL, without matching
//   quotes, cut to ProfileFile::kMaxValueLength characters, and leaves the file as it was;
// - a write, with any names, leaves exactly the text the rules make in the file, in the file's
//   own encoding;
// - a value that a caller can write reads back as a read gives it (in a UTF-16 file, as far
//   as UTF-8 text can say it).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/settings_input.h"
#include "platform/posix/ini_encoding.h"
#include "platform/posix/ini_text.h"
#include "platform/profile_file.h"
#include "platform/text.h"

namespace {

constexpr std::string_view kDefault = "\x01no such key";

const fuzz::ScratchFile& File() {
    static const fuzz::ScratchFile file("settings.ini");
    return file;
}

// What a read returns for the value found (or the default): matching quotes taken off, cut.
std::string AsRead(std::optional<std::string> found) {
    std::string_view value = found ? std::string_view(*found) : kDefault;
    value = value.substr(0, value.find('\0'));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, platform::ProfileFile::kMaxValueLength));
}

// A UTF-16 file holds only what UTF-8 text can say: other bytes come back as U+FFFD.
bool SurvivesUtf16(std::string_view text) {
    return platform::text::Utf16ToUtf8(platform::text::Utf8ToUtf16(text)) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz::ParseSettingsInput(fuzz::AsText(data, size));
    if (!in) {
        return 0;
    }
    const fuzz::ScratchFile& file = File();
    file.Write(in->text);
    const platform::ProfileFile profile(file.path());
    const platform::ini::DecodedFile decoded = platform::ini::DecodeFile(in->text);

    fuzz::Check(profile.ReadString(in->section, in->key, kDefault) ==
                    AsRead(platform::ini::FindValue(decoded.text, in->section, in->key)),
                "read differs from the text rules", in->key);
    fuzz::Check(file.Read() == in->text, "a read changed the file");

    fuzz::Check(profile.WriteString(in->section, in->key, in->value), "write refused");
    fuzz::Check(
        file.Read() == platform::ini::EncodeFile(
                           decoded.encoding,
                           platform::ini::WithValue(decoded.text, in->section, in->key, in->value)),
        "the file differs from the written text", file.Read());

    if (fuzz::CallerCanWrite(in->section, in->key, in->value) &&
        (decoded.encoding == platform::ini::FileEncoding::Narrow ||
         (SurvivesUtf16(in->section) && SurvivesUtf16(in->key) && SurvivesUtf16(in->value)))) {
        fuzz::Check(profile.ReadString(in->section, in->key, kDefault) ==
                        AsRead(std::string(fuzz::TrimIniBlanks(in->value))),
                    "the written value does not read back", in->value);
    }
    return 0;
}
