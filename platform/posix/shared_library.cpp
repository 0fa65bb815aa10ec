#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

void* SharedLibrary::OpenModule(const std::string& name) {
    return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

SharedLibrary::Procedure SharedLibrary::Find(const char* symbol) const {
    // POSIX guarantees that a function's address survives the round trip through void*.
    return reinterpret_cast<Procedure>(::dlsym(module_, symbol));
}

}  // namespace platform
