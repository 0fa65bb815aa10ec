/*
 * Fetches the Firebird instance directory from the local machine's registry, checking in turn that
 * the key opens, the value holds data and its type is text.
 */
#include "app/registry.h"

#include <stdexcept>
#include <string_view>

#include "app/system_texts.h"

namespace app {

namespace {

// Both types are accepted alike; nothing here expands variables in an ExpandString.
bool IsText(platform::RegistryType type) {
    return type == platform::RegistryType::String || type == platform::RegistryType::ExpandString;
}

}  // namespace

std::string GetFirebirdInstanceDir(const platform::Registry& registry) {
    // The key is open only for this lookup.
    const std::unique_ptr<platform::RegistryKey> key =
        registry.OpenLocalMachineKey(texts::kInstancesKey);
    if (!key) {
        return {};
    }
    const std::optional<platform::RegistryValue> value = key->QueryValue(texts::kDefaultInstance);
    if (!value || value->data.empty()) {
        return {};
    }
    if (!IsText(value->type)) {
        throw std::runtime_error(std::string(texts::kInvalidDataType) +
                                 std::string(texts::kDefaultInstance) + "'");
    }
    // Cuts at the first NUL, so terminators stored with the data never reach a path built from it.
    return value->data.substr(0, value->data.find('\0'));
}

}  // namespace app
