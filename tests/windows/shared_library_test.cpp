// Loading a library by its full path with the Windows loader, and where the loader looks for the
// DLLs that library imports.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/program_file.h"
#include "temp_folder.h"

namespace {

using platform::SharedLibrary;

// The probe libraries are built into a folder of their own below the tests, where no search rule
// of the loader finds them by name alone.
std::string ProbeFolder() {
    return platform::DirectoryOf(platform::ProgramFileName()) + "probe\\";
}

std::string ProbeLibraryPath() {
    return ProbeFolder() + PROBE_LIBRARY_NAME;
}

// Copies the probe library `name` into `folder`.
void CopyProbe(const std::string& name, const std::string& folder) {
    ASSERT_TRUE(CopyFileA((ProbeFolder() + name).c_str(), (folder + name).c_str(), FALSE))
        << name << " to " << folder;
}

// The answer of a library's ProbeAnswer, or -1 when the library has none.
int ProbeAnswer(const SharedLibrary& library) {
    const auto answer = reinterpret_cast<int (*)()>(library.Find("ProbeAnswer"));
    return answer != nullptr ? answer() : -1;
}

// Makes `folder` the current directory until the object goes away.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const std::string& folder) {
        GetCurrentDirectoryA(sizeof previous_, previous_);
        EXPECT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
    }
    ~CurrentDirectory() { SetCurrentDirectoryA(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  private:
    char previous_[MAX_PATH + 1] = {};
};

// Puts `folder` at the front of PATH until the object goes away.
class SearchPathEntry {
  public:
    explicit SearchPathEntry(const std::string& folder) {
        char value[32767];
        const DWORD length = GetEnvironmentVariableA("PATH", value, sizeof value);
        previous_.assign(value, length < sizeof value ? length : 0);
        SetEnvironmentVariableA("PATH", (folder + ";" + previous_).c_str());
    }
    ~SearchPathEntry() { SetEnvironmentVariableA("PATH", previous_.c_str()); }
    SearchPathEntry(const SearchPathEntry&) = delete;
    SearchPathEntry& operator=(const SearchPathEntry&) = delete;

  private:
    std::string previous_;
};

TEST(SharedLibrary, LoadsByFullPathOnceAndFindsExports) {
    const SharedLibrary* library = SharedLibrary::Load(ProbeLibraryPath());
    ASSERT_NE(library, nullptr) << ProbeLibraryPath();
    EXPECT_EQ(SharedLibrary::Load(ProbeLibraryPath()), library);
    EXPECT_EQ(ProbeAnswer(*library), 42);
    EXPECT_EQ(library->Find("isc_attach_database"), nullptr);
}

TEST(SharedLibrary, NeedsTheFullPathOfALibraryOffTheSearchPath) {
    const windows_test::TempFolder folder;
    ASSERT_TRUE(CopyFileA(ProbeLibraryPath().c_str(), (folder / "unsearched.dll").c_str(), TRUE));
    EXPECT_EQ(SharedLibrary::Load("unsearched.dll"), nullptr);
    EXPECT_NE(SharedLibrary::Load(folder / "unsearched.dll"), nullptr);
}

// An installation's client library imports companion DLLs that stand beside it, in a folder
// that is neither the program's nor a system one.
TEST(SharedLibrary, FindsTheDllsALibraryImportsInItsOwnFolder) {
    const windows_test::TempFolder folder;
    CopyProbe("probe_needs_beside.dll", folder.path());
    CopyProbe("probe_beside.dll", folder.path());
    const SharedLibrary* library = SharedLibrary::Load(folder / "probe_needs_beside.dll");
    ASSERT_NE(library, nullptr) << "error " << GetLastError();
    EXPECT_EQ(ProbeAnswer(*library), 42);
}

// A DLL that a library imports and that is missing beside it is never taken from the current
// directory, nor from a folder on PATH, where anyone may have planted it.
TEST(SharedLibrary, NeverTakesAnImportedDllFromTheCurrentDirectoryOrPath) {
    const windows_test::TempFolder library_folder;
    const windows_test::TempFolder planted_folder;
    CopyProbe("probe_needs_planted.dll", library_folder.path());
    CopyProbe("probe_planted.dll", planted_folder.path());
    {
        const CurrentDirectory planted_here(planted_folder.path());
        EXPECT_EQ(SharedLibrary::Load(library_folder / "probe_needs_planted.dll"), nullptr)
            << "taken from the current directory";
    }
    {
        const SearchPathEntry planted_on_path(planted_folder.path());
        EXPECT_EQ(SharedLibrary::Load(library_folder / "probe_needs_planted.dll"), nullptr)
            << "taken from PATH";
    }
    EXPECT_EQ(GetModuleHandleA("probe_planted.dll"), nullptr);
}

// A path from the root of the current drive (no drive letter), as the second client library
// candidate is when the registry names no Firebird instance.
TEST(SharedLibrary, LoadsAPathFromTheRootOfTheCurrentDrive) {
    const windows_test::TempFolder folder;
    ASSERT_TRUE(CopyFileA(ProbeLibraryPath().c_str(), (folder / "rooted.dll").c_str(), TRUE));
    const std::string full_path = folder / "rooted.dll";
    ASSERT_EQ(full_path.substr(1, 2), ":\\");
    const CurrentDirectory on_that_drive(folder.path());
    const SharedLibrary* library = SharedLibrary::Load(full_path.substr(2));
    ASSERT_NE(library, nullptr) << full_path.substr(2) << ": error " << GetLastError();
    EXPECT_EQ(ProbeAnswer(*library), 42);
}

TEST(SharedLibrary, RefusesMissingAndDamagedFiles) {
    const windows_test::TempFolder folder;
    windows_test::WriteBytes(folder / "fbclient.dll", "not a library\r\n");
    EXPECT_EQ(SharedLibrary::Load(folder / "fbclient.dll"), nullptr);
    EXPECT_EQ(SharedLibrary::Load(folder / "missing.dll"), nullptr);
}

}  // namespace
