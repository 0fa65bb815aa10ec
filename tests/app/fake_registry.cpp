/*
 * Stands in for the registry in tests, keeping keys and their values in memory. Paths and value
 * names are lower-cased both when stored and when looked up, so case does not matter. An opened
 * key holds its own copy of the values, so later changes to the registry do not reach it.
 */
#include "fake_registry.h"

#include <optional>

#include "platform/text/ascii.h"

namespace app_test {

namespace {

std::string KeyOf(std::string_view path) {
    // One leading backslash is dropped, so a path with it and one without name the same key.
    if (path.starts_with('\\')) {
        path.remove_prefix(1);
    }
    return platform::text::AsciiLower(path);
}

class FakeRegistryKey final : public platform::RegistryKey {
  public:
    explicit FakeRegistryKey(std::map<std::string, platform::RegistryValue> values)
        : values_(std::move(values)) {}

    std::optional<platform::RegistryValue> QueryValue(std::string_view name) const override {
        const auto found = values_.find(platform::text::AsciiLower(name));
        if (found == values_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

  private:
    std::map<std::string, platform::RegistryValue> values_;
};

}  // namespace

void FakeRegistry::SetValue(std::string_view key_path, std::string_view name,
                            platform::RegistryValue value) {
    // A key not yet there is created; a value already set is replaced.
    keys_[KeyOf(key_path)].insert_or_assign(platform::text::AsciiLower(name), std::move(value));
}

void FakeRegistry::AddKey(std::string_view key_path) {
    // A key that exists keeps its values.
    keys_.try_emplace(KeyOf(key_path));
}

std::unique_ptr<platform::RegistryKey> FakeRegistry::OpenLocalMachineKey(
    std::string_view path) const {
    const auto found = keys_.find(KeyOf(path));
    if (found == keys_.end()) {
        return nullptr;
    }
    return std::make_unique<FakeRegistryKey>(found->second);
}

platform::RegistryValue TextValue(std::string_view text, platform::RegistryType type) {
    std::string data(text);
    // The terminating NUL is part of the stored data.
    data += '\0';
    return {type, std::move(data)};
}

platform::RegistryValue DWordValue(std::uint32_t number) {
    std::string data;
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8) {
        data += static_cast<char>((number >> shift) & 0xFFu);
    }
    return {platform::RegistryType::DWord, std::move(data)};
}

}  // namespace app_test
