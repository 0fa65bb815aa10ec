/*
 * Turns one registry value into a folder path; absence gives an empty result, a wrong type an
 * exception.
 */
#include "app/firebird_instance.h"

#include <stdexcept>
#include <string_view>

#include "app/fixed_names.h"
#include "app/operator_texts.h"

namespace app {

namespace {

bool IsText(platform::RegistryType type) {
    return type == platform::RegistryType::String || type == platform::RegistryType::ExpandString;
}

}  // namespace

std::string FirebirdInstanceFolder(const platform::Registry& registry) {
    // The key is open only for this lookup.
    const std::unique_ptr<platform::RegistryKey> key =
        registry.OpenLocalMachineKey(names::kInstancesKey);
    if (!key) {
        return {};
    }
    const std::optional<platform::RegistryValue> value = key->QueryValue(names::kDefaultInstance);
    // Emptiness is tested before the type, so an empty value of a non-text type returns empty
    // instead of raising.
    if (!value || value->data.empty()) {
        return {};
    }
    if (!IsText(value->type)) {
        throw std::runtime_error(std::string(texts::kInvalidDataType) +
                                 std::string(names::kDefaultInstance) + "'");
    }
    // Without a NUL, find returns npos and substr keeps everything; "ab\0c" gives "ab".
    return value->data.substr(0, value->data.find('\0'));
}

}  // namespace app
