#include "platform/shared_library.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The loader's search flags below want a fully qualified path. A path from the root of the
// current drive ("\bin\fbclient.dll") gets that drive, as the loader itself would give it; every
// other name is left as it is.
std::string WithDrive(const std::string& name) {
    if (name.size() < 2 || !IsSeparator(name[0]) || IsSeparator(name[1])) {
        return name;
    }
    char full[MAX_PATH];
    const DWORD length = ::GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : name;
}

}  // namespace

void* SharedLibrary::OpenModule(const std::string& name) {
    // The DLLs the library imports are looked for in the library's own folder first (where an
    // installation keeps the client library's companions), then in the program's folder and the
    // system folders; never in the current directory or on PATH, where a DLL of the same name
    // could have been planted.
    return ::LoadLibraryExA(WithDrive(name).c_str(), nullptr,
                            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

SharedLibrary::Procedure SharedLibrary::Find(const char* symbol) const {
    return reinterpret_cast<Procedure>(::GetProcAddress(static_cast<HMODULE>(module_), symbol));
}

}  // namespace platform
