#pragma once

#include <string>

#include "app/fixed_names.h"
#include "platform/registry.h"

namespace app {

// The installation as the program finds it: its own file, beside which settings.ini lies, the
// machine's registry, and on Linux the Firebird instance folder that the environment names.
struct Installation {
    std::string program_file_name;
    const platform::Registry& registry;
    // Linux: the FIREBIRD environment variable's value, empty when it is not set. The Windows
    // program reads no environment.
    std::string firebird_folder_from_environment{};
    // Linux: the name that the system loader's search is asked for, the client library's last
    // place. Only a test names another, to be a machine whose loader has no client library.
    std::string client_library_for_the_loader{names::kClientLibrary};
};

}  // namespace app
