#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Value types, numbered as the registry numbers them.
enum class RegistryType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    DWordBigEndian = 5,
    Link = 6,
    MultiString = 7,
    QWord = 11,
};

// A value as the registry's narrow-text interface returns it: the type and the raw data. Text
// types hold their text as UTF-8 (platform/text/system_text.h), with the terminating NUL it was
// stored with.
struct RegistryValue {
    RegistryType type = RegistryType::None;
    std::string data;
};

// An open registry key, for reading only. The key is closed when the object goes away.
class RegistryKey {
  public:
    virtual ~RegistryKey() = default;

    // The value of that name (matched without regard to case); nothing when the key has none.
    virtual std::optional<RegistryValue> QueryValue(std::string_view name) const = 0;
};

// The part of the registry the program reads: keys under HKEY_LOCAL_MACHINE.
class Registry {
  public:
    virtual ~Registry() = default;

    // Opens the key at `path` under HKEY_LOCAL_MACHINE with read access only; it is never
    // created. A leading "\" is allowed: the path always starts at the root. Null when the key
    // cannot be opened, because it is missing or access is refused.
    virtual std::unique_ptr<RegistryKey> OpenLocalMachineKey(std::string_view path) const = 0;
};

// The machine's registry.
std::unique_ptr<Registry> MachineRegistry();

}  // namespace platform
