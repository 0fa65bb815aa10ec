#pragma once

#include <string>

#include "platform/registry.h"

namespace platform {

// A read-only registry for systems that have none: the keys under HKEY_LOCAL_MACHINE are read
// from a file in the registry editor's export format, e.g.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Firebird Project\Firebird Server\Instances]
//   "DefaultInstance"="/opt/firebird"
//
// Values may be strings ("..."), "dword:" numbers, or "hex:" and "hex(n):" bytes of any type,
// continued over lines ending in "\". In a "Version 5.00" file the bytes of text types are
// UTF-16LE and come back as UTF-8, as the narrow-text interface converts them; a "REGEDIT4"
// file holds them as single bytes. The file may be UTF-8 or, as the editor writes it, UTF-16LE
// with a byte-order mark. Key and value names match without regard to case. The file is read
// a block at a time each time a key is opened and each time a value is read, keeping no more of
// it than that one value; a logical line longer than a megabyte is passed over. A missing or
// unreadable file, and anything but a regular file (a directory, a device, a FIFO), is a
// registry without keys.
class ExportedRegistry final : public Registry {
  public:
    explicit ExportedRegistry(std::string export_file) : export_file_(std::move(export_file)) {}

    std::unique_ptr<RegistryKey> OpenLocalMachineKey(std::string_view path) const override;

  private:
    std::string export_file_;
};

}  // namespace platform
