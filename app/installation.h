#pragma once

#include <string>

#include "platform/registry.h"

namespace app {

// The installation as the program finds it: its own file, beside which settings.ini lies, and
// the machine's registry.
struct Installation {
    std::string program_file_name;
    const platform::Registry& registry;
};

}  // namespace app
