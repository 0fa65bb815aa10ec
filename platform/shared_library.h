#pragma once

#include <optional>
#include <string>

namespace platform {

// A library that the operating system's loader has mapped into the process. A library is loaded
// once per process and name and is never unloaded: libraries such as the Firebird client run
// global destructors of their own at process exit and must still be there then.
class SharedLibrary {
  public:
    // Any exported function, to be cast to its real type by the caller.
    using Procedure = void (*)();

    // The library loaded under exactly `name` (the program's UTF-8 text; no search rules added),
    // loading it when the
    // process has not loaded it under that name yet. The libraries it imports are looked for
    // beside it, never in the current directory (on Windows; elsewhere as the loader does).
    // nullptr when the loader refuses the file or a library it imports is not found; a later
    // call tries again.
    static const SharedLibrary* Load(const std::string& name);

#ifndef _WIN32
    // The file that the system loader's own search (LD_LIBRARY_PATH, its cache, the system's
    // library folders) gives for the bare file name `name`, loaded by Load(name); nothing when
    // the search gives no file the loader can load.
    static std::optional<std::string> FindBySystemSearch(const std::string& name);
#endif

    // The exported function `symbol`, or nullptr when the library has none of that name.
    Procedure Find(const char* symbol) const;

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

  private:
    explicit SharedLibrary(void* module) : module_(module) {}
    ~SharedLibrary() = default;

    // The backend's loader call: the module handle, or nullptr when the loader refuses the file.
    static void* OpenModule(const std::string& name);

    void* module_;
};

}  // namespace platform
