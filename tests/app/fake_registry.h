#pragma once

// The registry as a test lays it out, held in memory, for code that reads the machine's registry
// through platform::Registry.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace app_test {

// Where the Firebird server's installer records its directory, as DefaultInstance.
inline constexpr std::string_view kFirebirdInstancesKey =
    "\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

// Keys under HKEY_LOCAL_MACHINE with their values. As in the machine's registry, key paths and
// value names match without regard to ASCII case and a path may begin with "\". A key that was
// never added cannot be opened; an opened key sees the values it had when it was opened.
class FakeRegistry final : public platform::Registry {
  public:
    // Sets the value, adding the key when it is missing.
    void SetValue(std::string_view key_path, std::string_view name, platform::RegistryValue value);
    // Adds the key without values, when it is missing.
    void AddKey(std::string_view key_path);

    std::unique_ptr<platform::RegistryKey> OpenLocalMachineKey(
        std::string_view path) const override;

  private:
    using Values = std::map<std::string, platform::RegistryValue>;  // by folded name
    std::map<std::string, Values> keys_;                            // by folded path
};

// A text value as the registry stores it, with its terminating NUL.
platform::RegistryValue TextValue(std::string_view text,
                                  platform::RegistryType type = platform::RegistryType::String);

// A 32-bit number value, little-endian as the registry stores it.
platform::RegistryValue DWordValue(std::uint32_t number);

}  // namespace app_test
