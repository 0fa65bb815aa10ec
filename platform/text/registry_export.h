#pragma once

// The registry editor's export format, e.g.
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
// with a byte-order mark. Key and value names match without regard to case; of the lines of one
// value, the last counts.

#include <memory>
#include <string_view>

#include "platform/registry.h"

namespace platform {

// The key at `path` under HKEY_LOCAL_MACHINE (a leading "\" allowed), with its values, as the
// export file's bytes list it; null when they list neither it nor a key below it.
std::unique_ptr<RegistryKey> FindExportedKey(std::string_view file_bytes, std::string_view path);

}  // namespace platform
