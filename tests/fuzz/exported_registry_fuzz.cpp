// The registry export rules (platform::FindExportedKey) over the fuzzed bytes of a file: no crash,
// no read outside the file's bytes (they are given in a buffer of their exact size), no leak, no
// undefined behaviour, and the matching rules hold: key paths and value names match in either
// case, and a leading "\" of a path changes nothing. Reading the file itself is left to the
// tests of platform::ExportedRegistry.
//
// Input: a key path and a value name, one line each, then the file's bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/text/registry_export.h"

namespace {

constexpr std::string_view kInstances = "\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

bool SameValue(const std::optional<platform::RegistryValue>& a,
               const std::optional<platform::RegistryValue>& b) {
    return a.has_value() == b.has_value() && (!a || (a->type == b->type && a->data == b->data));
}

void CheckValueNames(const platform::RegistryKey& key, std::string_view name) {
    const auto value = key.QueryValue(name);
    fuzz::Check(SameValue(value, key.QueryValue(fuzz::AsciiUpper(name))), "value name case matters",
                name);
    fuzz::Check(SameValue(value, key.QueryValue(fuzz::AsciiLower(name))), "value name case matters",
                name);
}

void CheckKey(std::string_view file_bytes, std::string_view path, std::string_view name) {
    const auto key = platform::FindExportedKey(file_bytes, path);
    const bool opened = key != nullptr;
    fuzz::Check(
        opened == (platform::FindExportedKey(file_bytes, fuzz::AsciiUpper(path)) != nullptr),
        "key path case matters", path);
    if (!path.starts_with('\\')) {
        fuzz::Check(
            opened == (platform::FindExportedKey(file_bytes, "\\" + std::string(path)) != nullptr),
            "a leading separator matters", path);
    }
    if (key) {
        CheckValueNames(*key, name);
        CheckValueNames(*key, "DefaultInstance");
        CheckValueNames(*key, "");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = fuzz::SplitFields(fuzz::AsText(data, size), 2);
    if (!fields) {
        return 0;
    }
    const fuzz::ExactCopy path((*fields)[0]);
    const fuzz::ExactCopy name((*fields)[1]);
    const fuzz::ExactCopy file_bytes((*fields)[2]);
    CheckKey(file_bytes, path, name);
    CheckKey(file_bytes, kInstances, name);
    return 0;
}
