#include "platform/shared_library.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <map>

namespace platform {

const SharedLibrary* SharedLibrary::Load(const std::string& name) {
    // Never destroyed, like the libraries it lists.
    static auto* const loaded = new std::map<std::string, const SharedLibrary*>;
    if (const auto found = loaded->find(name); found != loaded->end()) {
        return found->second;
    }
    HMODULE module = ::LoadLibraryA(name.c_str());
    if (module == nullptr) {
        return nullptr;
    }
    const auto* library = new SharedLibrary(module);
    loaded->emplace(name, library);
    return library;
}

SharedLibrary::Procedure SharedLibrary::Find(const char* symbol) const {
    return reinterpret_cast<Procedure>(::GetProcAddress(static_cast<HMODULE>(module_), symbol));
}

}  // namespace platform
