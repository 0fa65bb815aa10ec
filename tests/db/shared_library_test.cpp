// Run-time loading of libraries by name.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/shared_library.h"
#include "support/firebird_fixtures.h"

namespace {

using platform::SharedLibrary;

TEST(SharedLibrary, IsLoadedOncePerNameAndFindsItsFunctions) {
    const SharedLibrary* first = SharedLibrary::Load(test_support::kSystemClientLibrary);
    ASSERT_NE(first, nullptr);
    // The same pointer for the same name shows that the second Load reuses the first one's object.
    EXPECT_EQ(SharedLibrary::Load(test_support::kSystemClientLibrary), first);
    EXPECT_NE(first->Find("isc_attach_database"), nullptr);
    EXPECT_EQ(first->Find("no_such_function"), nullptr);
}

TEST(SharedLibrary, MissingOrDamagedFilesAreRefused) {
    test_support::TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which writes the text out
    // before Load opens the file.
    std::ofstream(dir / "libtext.so") << "not a library\n";
    EXPECT_EQ(SharedLibrary::Load((dir / "libmissing.so").string()), nullptr);
    EXPECT_EQ(SharedLibrary::Load((dir / "libtext.so").string()), nullptr);
}

}  // namespace
