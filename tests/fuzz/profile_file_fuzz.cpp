// platform::ProfileFile over a real file holding the fuzzed text:
// - a read gives what the text rules find (or the default), without matching quotes, cut to
//   ProfileFile::kMaxValueLength characters, and leaves the file as it was;
// - a write, with any names, leaves exactly the text the rules make in the file (the file is
//   rewritten in place from its first changed byte on, and cut when it shrinks);
// - a value that a caller can write reads back as a read gives it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/settings_input.h"
#include "platform/posix/ini_text.h"
#include "platform/profile_file.h"

namespace {

constexpr std::string_view kDefault = "\x01no such key";

const fuzz::ScratchFile& File() {
    static const fuzz::ScratchFile file("settings.ini");
    return file;
}

// What a read returns for the value found (or the default): matching quotes taken off, cut.
std::string AsRead(std::optional<std::string> found) {
    std::string_view value = found ? std::string_view(*found) : kDefault;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, platform::ProfileFile::kMaxValueLength));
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

    fuzz::Check(profile.ReadString(in->section, in->key, kDefault) ==
                    AsRead(platform::ini::FindValue(in->text, in->section, in->key)),
                "read differs from the text rules", in->key);
    fuzz::Check(file.Read() == in->text, "a read changed the file");

    fuzz::Check(profile.WriteString(in->section, in->key, in->value), "write refused");
    fuzz::Check(file.Read() == platform::ini::WithValue(in->text, in->section, in->key, in->value),
                "the file differs from the written text", file.Read());

    if (fuzz::CallerCanWrite(in->section, in->key, in->value)) {
        fuzz::Check(profile.ReadString(in->section, in->key, kDefault) ==
                        AsRead(std::string(fuzz::TrimIniBlanks(in->value))),
                    "the written value does not read back", in->value);
    }
    return 0;
}
