// What the program puts right about the process it was started in: the standard descriptors,
// each closed alone and all together, opened on /dev/null before anything else opens a file.
// Each case runs in a child process of its own, which reports through its exit status.

#include "platform/process_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// What a child found wrong, as its exit status; 0 when nothing.
enum Finding : int {
    kFine = 0,
    kNotOpen = 10,         // + the descriptor
    kNotOnDevNull = 20,    // + the descriptor
    kWrongDirection = 30,  // + the descriptor: 0 is read, 1 and 2 are written
    kNextFileNotAbove2 = 40,
};

bool IsDevNull(int descriptor) {
    struct stat opened {};
    struct stat dev_null {};
    return fstat(descriptor, &opened) == 0 && stat("/dev/null", &dev_null) == 0 &&
           S_ISCHR(opened.st_mode) && opened.st_rdev == dev_null.st_rdev;
}

// In the child: closes `closed`, puts the descriptors right, and checks them. Only calls that
// are safe after a fork in a process with threads.
int CheckInChild(const std::vector<int>& closed) {
    for (const int descriptor : closed) {
        close(descriptor);
    }
    platform::OpenStandardDescriptors();
    for (const int descriptor : closed) {
        const int flags = fcntl(descriptor, F_GETFL);
        if (flags < 0) {
            return kNotOpen + descriptor;
        }
        if (!IsDevNull(descriptor)) {
            return kNotOnDevNull + descriptor;
        }
        if ((flags & O_ACCMODE) != (descriptor == 0 ? O_RDONLY : O_WRONLY)) {
            return kWrongDirection + descriptor;
        }
    }
    // The next file opened takes a number above the standard ones.
    const int next = open("/dev/null", O_RDONLY);
    return next > 2 ? kFine : kNextFileNotAbove2;
}

struct ClosedCase {
    const char* name;
    std::vector<int> closed;
};

void PrintTo(const ClosedCase& c, std::ostream* out) {
    *out << c.name;
}

class StandardDescriptors : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(StandardDescriptors, ThoseClosedAreOpenedOnDevNull) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(CheckInChild(GetParam().closed));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kFine)
        << "10+n: n not open; 20+n: n not on /dev/null; 30+n: n open the wrong way; 40: the next "
           "file took a standard number";
}

INSTANTIATE_TEST_SUITE_P(Closed, StandardDescriptors,
                         ::testing::Values(ClosedCase{"Input", {0}}, ClosedCase{"Output", {1}},
                                           ClosedCase{"Error", {2}},
                                           ClosedCase{"OutputAndError", {1, 2}},
                                           ClosedCase{"All", {0, 1, 2}}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
