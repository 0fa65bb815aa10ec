#include "platform/shared_library.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {

void* SharedLibrary::OpenModule(const std::string& name) {
    return ::LoadLibraryA(name.c_str());
}

SharedLibrary::Procedure SharedLibrary::Find(const char* symbol) const {
    return reinterpret_cast<Procedure>(::GetProcAddress(static_cast<HMODULE>(module_), symbol));
}

}  // namespace platform
