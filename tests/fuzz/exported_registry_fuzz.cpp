// platform::ExportedRegistry over a registry export file holding the fuzzed bytes: no crash, no
// read outside the file's bytes, no leak, no undefined behaviour, and the matching rules hold:
// key paths and value names match in either case, and a leading "\" of a path changes nothing.
//
// Input: a key path and a value name, one line each, then the file's bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/posix/exported_registry.h"

namespace {

constexpr std::string_view kInstances = "\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

const fuzz::ScratchFile& File() {
    static const fuzz::ScratchFile file("registry.reg");
    return file;
}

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

void CheckKey(const platform::Registry& registry, std::string_view path, std::string_view name) {
    const auto key = registry.OpenLocalMachineKey(path);
    const bool opened = key != nullptr;
    fuzz::Check(opened == (registry.OpenLocalMachineKey(fuzz::AsciiUpper(path)) != nullptr),
                "key path case matters", path);
    if (!path.starts_with('\\')) {
        fuzz::Check(opened == (registry.OpenLocalMachineKey("\\" + std::string(path)) != nullptr),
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
    File().Write((*fields)[2]);
    const platform::ExportedRegistry registry(File().path());
    CheckKey(registry, path, name);
    CheckKey(registry, kInstances, name);
    return 0;
}
