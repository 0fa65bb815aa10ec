#pragma once

// Where the Windows loader looks for the DLLs that a library, loaded by its full path, imports.
// Both ways search the library's own folder first, where an installation keeps the client
// library's companions, and never the current directory, where anyone may have put a DLL of the
// same name.

#include <string>

namespace platform::win32 {

enum class DllSearch {
    // The library's folder, then the program's folder and the system folders; nothing else. Needs
    // the loader's search flags: Windows 8 and later, and Vista, 7, 2008 and 2008 R2 with update
    // KB2533623 (without it the loader refuses every call that passes them).
    SafeFolders,
    // The library's folder, then the system folders and the folders on PATH, with the current
    // directory taken out of the search for the whole process. Every Windows has it.
    LibraryFolderFirst,
};

// The way this system offers: SafeFolders where kernel32 exports AddDllDirectory, which comes
// with the search flags, LibraryFolderFirst elsewhere.
DllSearch SystemDllSearch();

// The library `name` loaded with `search`: its module handle, or nullptr when the loader refuses
// the file or a DLL it imports is not found. A path from the root of the current drive is given
// that drive first, since both ways want a fully qualified path.
void* LoadLibraryWith(const std::string& name, DllSearch search);

}  // namespace platform::win32
