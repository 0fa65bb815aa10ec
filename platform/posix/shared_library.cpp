/*
 * Backs SharedLibrary with the dl functions: Load gets its module handle from OpenModule, and the
 * two lookups then query that stored handle.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <link.h>

namespace platform {

void* SharedLibrary::OpenModule(const std::string& name) {
    // RTLD_NOW binds the functions here, so a missing one fails the load, not a later call.
    return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::optional<std::string> SharedLibrary::FindBySystemSearch(const std::string& name) {
    const SharedLibrary* library = Load(name);
    link_map* map = nullptr;
    if (library == nullptr || ::dlinfo(library->module_, RTLD_DI_LINKMAP, &map) != 0 ||
        map == nullptr || map->l_name == nullptr || *map->l_name == '\0') {
        return std::nullopt;
    }
    // Copied, because the loader owns the link map's string.
    return std::string(map->l_name);
}

SharedLibrary::Procedure SharedLibrary::Find(const char* symbol) const {
    // POSIX guarantees that a function's address survives the round trip through void*.
    return reinterpret_cast<Procedure>(::dlsym(module_, symbol));
}

}  // namespace platform
