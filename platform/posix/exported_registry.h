#pragma once

#include <string>

#include "platform/registry.h"

namespace platform {

// A read-only registry for systems that have none: the keys under HKEY_LOCAL_MACHINE are read
// from a file in the registry editor's export format (platform/text/registry_export.h). The file
// is read whole each time a key is opened; the key keeps its values. A missing or unreadable
// file, anything but a regular file (a directory, a device, a FIFO), and a file longer than
// posix::kMostBytesRead are a registry without keys.
class ExportedRegistry final : public Registry {
  public:
    explicit ExportedRegistry(std::string export_file) : export_file_(std::move(export_file)) {}

    std::unique_ptr<RegistryKey> OpenLocalMachineKey(std::string_view path) const override;

  private:
    std::string export_file_;
};

}  // namespace platform
