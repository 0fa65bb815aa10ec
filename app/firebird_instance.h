#pragma once

#include <string>

#include "platform/registry.h"

namespace app {

// The directory in which the Firebird server is installed: the text value DefaultInstance of
// HKEY_LOCAL_MACHINE\SOFTWARE\Firebird Project\Firebird Server\Instances, as stored (nothing
// is expanded) up to its first NUL. Empty when the key cannot be opened or the value is missing
// or holds no data. Raises "Invalid data type for 'DefaultInstance'" for a value of another
// type that holds data.
std::string FirebirdInstanceFolder(const platform::Registry& registry);

}  // namespace app
