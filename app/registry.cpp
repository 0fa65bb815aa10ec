#include "app/registry.h"

#include <stdexcept>
#include <string_view>

namespace app {

namespace {

constexpr std::string_view kInstancesKey =
    "\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
constexpr std::string_view kDefaultInstance = "DefaultInstance";

bool IsText(platform::RegistryType type) {
    return type == platform::RegistryType::String || type == platform::RegistryType::ExpandString;
}

}  // namespace

std::string GetFirebirdInstanceDir(const platform::Registry& registry) {
    // The key is open only for this lookup.
    const std::unique_ptr<platform::RegistryKey> key = registry.OpenLocalMachineKey(kInstancesKey);
    if (!key) {
        return {};
    }
    const std::optional<platform::RegistryValue> value = key->QueryValue(kDefaultInstance);
    if (!value || value->data.empty()) {
        return {};
    }
    if (!IsText(value->type)) {
        throw std::runtime_error("Invalid data type for '" + std::string(kDefaultInstance) + "'");
    }
    return value->data.substr(0, value->data.find('\0'));
}

}  // namespace app
