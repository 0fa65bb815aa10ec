#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

// The connection's parameter entries ("name=value") as the main window stores them.
std::vector<std::string> DefaultConnectParams();

// Replaces the value of the entry called `name` in place; names are compared without regard to
// letter case, also when the entry's name carries the prefix "isc_dpb_". A missing entry is
// added at the end. The empty value removes the entry instead.
void SetConnectParam(std::vector<std::string>& entries, std::string_view name,
                     std::string_view value);

// The database parameter block (version 1) built from the entries in their order. Each entry is
// stripped of bytes below 33 at both ends, then split at its first "="; empty entries are
// skipped. Raises db::Error for a name the layer does not know or a value over 255 bytes.
std::string EncodeConnectParams(const std::vector<std::string>& entries);

}  // namespace db::detail
