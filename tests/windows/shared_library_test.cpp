// Loading a library by its full path with the Windows loader, and where the loader looks for the
// DLLs that library imports, in each of the two ways the program may ask for it.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/program_file.h"
#include "platform/win32/dll_search.h"
#include "temp_folder.h"

namespace {

using platform::SharedLibrary;
using platform::win32::DllSearch;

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
int ProbeAnswer(SharedLibrary::Procedure procedure) {
    const auto answer = reinterpret_cast<int (*)()>(procedure);
    return answer != nullptr ? answer() : -1;
}

int ProbeAnswer(const SharedLibrary& library) {
    return ProbeAnswer(library.Find("ProbeAnswer"));
}

// A library loaded in one of the two ways, unloaded again when the object goes away, so that
// each case starts with none of the probes loaded.
class LoadedModule {
  public:
    LoadedModule(const std::string& name, DllSearch search)
        : module_(static_cast<HMODULE>(platform::win32::LoadLibraryWith(name, search))),
          error_(GetLastError()) {}
    ~LoadedModule() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const { return module_ != nullptr; }
    DWORD error() const { return error_; }
    int answer() const {
        return ProbeAnswer(reinterpret_cast<SharedLibrary::Procedure>(
            reinterpret_cast<void*>(GetProcAddress(module_, "ProbeAnswer"))));
    }

  private:
    HMODULE module_;
    DWORD error_;
};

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

// The loader here (Windows 8 and later, or Wine) has the search flags; the older way is for
// Vista, 7, 2008 and 2008 R2 without update KB2533623.
TEST(SharedLibrary, TakesTheSafeFoldersWhereTheSystemHasThem) {
    EXPECT_EQ(platform::win32::SystemDllSearch(), DllSearch::SafeFolders);
}

class DllSearchTest : public testing::TestWithParam<DllSearch> {
  protected:
    // Each case starts from the system's own search, which the older way changes for the whole
    // process.
    void SetUp() override { SetDllDirectoryW(nullptr); }

    // A library whose imported DLL is missing beside it and planted in a folder of its own.
    struct PlantedImport {
        PlantedImport() {
            CopyProbe("probe_needs_planted.dll", library_folder.path());
            CopyProbe("probe_planted.dll", planted_folder.path());
        }
        std::string library() const { return library_folder / "probe_needs_planted.dll"; }

        const windows_test::TempFolder library_folder;
        const windows_test::TempFolder planted_folder;
    };
};

// An installation's client library imports companion DLLs that stand beside it, in a folder
// that is neither the program's nor a system one.
TEST_P(DllSearchTest, FindsTheDllsALibraryImportsInItsOwnFolder) {
    const windows_test::TempFolder folder;
    CopyProbe("probe_needs_beside.dll", folder.path());
    CopyProbe("probe_beside.dll", folder.path());
    const LoadedModule library(folder / "probe_needs_beside.dll", GetParam());
    ASSERT_TRUE(library.loaded()) << "error " << library.error();
    EXPECT_EQ(library.answer(), 42);
}

// A DLL that a library imports and that is missing beside it is never taken from the current
// directory, where anyone may have planted it.
TEST_P(DllSearchTest, NeverTakesAnImportedDllFromTheCurrentDirectory) {
    const PlantedImport planted;
    const CurrentDirectory planted_here(planted.planted_folder.path());
    EXPECT_FALSE(LoadedModule(planted.library(), GetParam()).loaded());
    EXPECT_EQ(GetModuleHandleA("probe_planted.dll"), nullptr);
    if (GetParam() == DllSearch::LibraryFolderFirst) {
        // Left so for the process's later searches (which Windows honours and Wine does not).
        wchar_t folder[MAX_PATH + 1] = L"unset";
        EXPECT_EQ(GetDllDirectoryW(MAX_PATH + 1, folder), 0u);
        EXPECT_EQ(std::wstring(folder), L"");
    }
}

// The folders on PATH are left out by the search flags only: the older way still searches them,
// after the library's own folder and the system folders.
TEST_P(DllSearchTest, TakesAnImportedDllFromPathOnlyInTheOlderWay) {
    const PlantedImport planted;
    const SearchPathEntry planted_on_path(planted.planted_folder.path());
    const LoadedModule library(planted.library(), GetParam());
    EXPECT_EQ(library.loaded(), GetParam() == DllSearch::LibraryFolderFirst);
}

// A path from the root of the current drive (no drive letter), as the second client library
// candidate is when the registry names no Firebird instance.
TEST_P(DllSearchTest, LoadsAPathFromTheRootOfTheCurrentDrive) {
    const windows_test::TempFolder folder;
    ASSERT_TRUE(CopyFileA(ProbeLibraryPath().c_str(), (folder / "rooted.dll").c_str(), TRUE));
    const std::string full_path = folder / "rooted.dll";
    ASSERT_EQ(full_path.substr(1, 2), ":\\");
    const CurrentDirectory on_that_drive(folder.path());
    const LoadedModule library(full_path.substr(2), GetParam());
    ASSERT_TRUE(library.loaded()) << full_path.substr(2) << ": error " << library.error();
    EXPECT_EQ(library.answer(), 42);
}

TEST_P(DllSearchTest, RefusesMissingAndDamagedFiles) {
    const windows_test::TempFolder folder;
    windows_test::WriteBytes(folder / "fbclient.dll", "not a library\r\n");
    EXPECT_FALSE(LoadedModule(folder / "fbclient.dll", GetParam()).loaded());
    EXPECT_FALSE(LoadedModule(folder / "missing.dll", GetParam()).loaded());
}

INSTANTIATE_TEST_SUITE_P(BothWays, DllSearchTest,
                         testing::Values(DllSearch::SafeFolders, DllSearch::LibraryFolderFirst),
                         [](const testing::TestParamInfo<DllSearch>& way) {
                             return way.param == DllSearch::SafeFolders ? "SafeFolders"
                                                                        : "LibraryFolderFirst";
                         });

}  // namespace
