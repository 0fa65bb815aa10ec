#include "platform/shared_library.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/program_file.h"
#include "platform/text/system_text.h"
#include "platform/win32/dll_search.h"

namespace platform {
namespace win32 {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A path from the root of the current drive ("\bin\fbclient.dll") gets that drive, as the loader
// itself would give it; every other name is left as it is.
std::string WithDrive(const std::string& name) {
    if (name.size() < 2 || !IsSeparator(name[0]) || IsSeparator(name[1])) {
        return name;
    }
    wchar_t full[MAX_PATH];
    const DWORD length =
        ::GetFullPathNameW(text::ToWideText(name).c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? text::FromWideText(std::wstring_view(full, length))
                                           : name;
}

}  // namespace

DllSearch SystemDllSearch() {
    const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    const bool has_search_flags =
        kernel32 != nullptr && ::GetProcAddress(kernel32, "AddDllDirectory") != nullptr;
    return has_search_flags ? DllSearch::SafeFolders : DllSearch::LibraryFolderFirst;
}

// Names cross as UTF-16, so that a library in a folder whose name the ANSI code page cannot hold
// is found as any other.
void* LoadLibraryWith(const std::string& name, DllSearch search) {
    const std::string path = WithDrive(name);
    const std::wstring wide_path = text::ToWideText(path);
    if (search == DllSearch::SafeFolders) {
        return ::LoadLibraryExW(
            wide_path.c_str(), nullptr,
            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    }
    // While the library loads, its own folder stands where the current directory would. The
    // empty text would do that on Windows, but Wine reads it as no folder at all and searches the
    // current directory. Afterwards the empty text keeps the current directory out of the
    // process's later searches.
    if (const std::string folder = DirectoryOf(path); !folder.empty()) {
        ::SetDllDirectoryW(text::ToWideText(folder).c_str());
    }
    void* const module =
        ::LoadLibraryExW(wide_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD load_error = ::GetLastError();
    ::SetDllDirectoryW(L"");
    ::SetLastError(load_error);
    return module;
}

}  // namespace win32

void* SharedLibrary::OpenModule(const std::string& name) {
    return win32::LoadLibraryWith(name, win32::SystemDllSearch());
}

SharedLibrary::Procedure SharedLibrary::Find(const char* symbol) const {
    return reinterpret_cast<Procedure>(::GetProcAddress(static_cast<HMODULE>(module_), symbol));
}

}  // namespace platform
