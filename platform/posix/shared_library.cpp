#include "platform/shared_library.h"

#include <dlfcn.h>

#include <map>

namespace platform {

const SharedLibrary* SharedLibrary::Load(const std::string& name) {
    // Never destroyed, like the libraries it lists.
    static auto* const loaded = new std::map<std::string, const SharedLibrary*>;
    if (const auto found = loaded->find(name); found != loaded->end()) {
        return found->second;
    }
    void* module = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    const auto* library = new SharedLibrary(module);
    loaded->emplace(name, library);
    return library;
}

SharedLibrary::Procedure SharedLibrary::Find(const char* symbol) const {
    // POSIX guarantees that a function's address survives the round trip through void*.
    return reinterpret_cast<Procedure>(::dlsym(module_, symbol));
}

}  // namespace platform
