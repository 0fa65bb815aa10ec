#include "platform/registry.h"

#include <windows.h>

#include "platform/text/system_text.h"

namespace platform {

namespace {

bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

class WindowsRegistryKey final : public RegistryKey {
  public:
    explicit WindowsRegistryKey(HKEY key) : key_(key) {}
    ~WindowsRegistryKey() override { RegCloseKey(key_); }
    WindowsRegistryKey(const WindowsRegistryKey&) = delete;
    WindowsRegistryKey& operator=(const WindowsRegistryKey&) = delete;

    std::optional<RegistryValue> QueryValue(std::string_view name) const override {
        const std::string value_name = text::ToSystemText(name);
        DWORD type = REG_NONE;
        DWORD size = 0;
        LONG status = RegQueryValueExA(key_, value_name.c_str(), nullptr, &type, nullptr, &size);
        // The first call tells the size; the value can grow before it is read, so the read is
        // repeated with the larger size it then reports.
        std::string data;
        while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
            data.resize(size);
            status = RegQueryValueExA(key_, value_name.c_str(), nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &size);
            if (status == ERROR_SUCCESS) {
                // Text comes in the system's code page, NUL and all; other data as stored.
                data.resize(size);
                return RegistryValue{static_cast<RegistryType>(type),
                                     IsText(type) ? text::FromSystemText(data) : std::move(data)};
            }
        }
        return std::nullopt;
    }

  private:
    HKEY key_;
};

class WindowsRegistry final : public Registry {
  public:
    std::unique_ptr<RegistryKey> OpenLocalMachineKey(std::string_view path) const override {
        if (!path.empty() && path.front() == '\\') {
            path.remove_prefix(1);
        }
        // Read access is all the program needs, and all that an operator without
        // administrator rights is granted under HKEY_LOCAL_MACHINE.
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, text::ToSystemText(path).c_str(), 0, KEY_READ,
                          &key) != ERROR_SUCCESS) {
            return nullptr;
        }
        return std::make_unique<WindowsRegistryKey>(key);
    }
};

}  // namespace

std::unique_ptr<Registry> MachineRegistry() {
    return std::make_unique<WindowsRegistry>();
}

}  // namespace platform
