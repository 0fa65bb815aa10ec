// Loading a library by its full path with the Windows loader.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/program_file.h"
#include "temp_folder.h"

namespace {

using platform::SharedLibrary;

// The probe library is built into a folder of its own below the tests, where no search rule of
// the loader finds it by name alone.
std::string ProbeLibraryPath() {
    return platform::DirectoryOf(platform::ProgramFileName()) + "probe\\" PROBE_LIBRARY_NAME;
}

TEST(SharedLibrary, LoadsByFullPathOnceAndFindsExports) {
    const SharedLibrary* library = SharedLibrary::Load(ProbeLibraryPath());
    ASSERT_NE(library, nullptr) << ProbeLibraryPath();
    EXPECT_EQ(SharedLibrary::Load(ProbeLibraryPath()), library);
    const auto answer = reinterpret_cast<int (*)()>(library->Find("ProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(library->Find("isc_attach_database"), nullptr);
}

TEST(SharedLibrary, NeedsTheFullPathOfALibraryOffTheSearchPath) {
    const windows_test::TempFolder folder;
    ASSERT_TRUE(CopyFileA(ProbeLibraryPath().c_str(), (folder / "unsearched.dll").c_str(), TRUE));
    EXPECT_EQ(SharedLibrary::Load("unsearched.dll"), nullptr);
    EXPECT_NE(SharedLibrary::Load(folder / "unsearched.dll"), nullptr);
}

TEST(SharedLibrary, RefusesMissingAndDamagedFiles) {
    const windows_test::TempFolder folder;
    windows_test::WriteBytes(folder / "fbclient.dll", "not a library\r\n");
    EXPECT_EQ(SharedLibrary::Load(folder / "fbclient.dll"), nullptr);
    EXPECT_EQ(SharedLibrary::Load(folder / "missing.dll"), nullptr);
}

}  // namespace
