/*
 * Makes paths that are awkward to read and measures the memory a reading takes. MakeNoFile and
 * IsStillNoFile switch over the same kinds, so a test can make a thing, run the code under test on
 * it, then ask whether it was altered. The memory figures come from the kernel's status text for
 * this process.
 */
#include "odd_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace platform_test {

namespace fs = std::filesystem;

fs::path MakeNoFile(const fs::path& dir, const std::string& name, NoFile kind) {
    switch (kind) {
        case NoFile::Missing:
            return dir / name;
        case NoFile::Directory:
            fs::create_directory(dir / name);
            return dir / name;
        case NoFile::LinkToDevice:
            fs::create_symlink("/dev/zero", dir / name);
            return dir / name;
        case NoFile::Fifo:
            EXPECT_EQ(mkfifo((dir / name).c_str(), 0666), 0) << std::strerror(errno);
            return dir / name;
        // The folder is left uncreated, and IsStillNoFile later checks that no one has made it.
        case NoFile::InMissingFolder:
            return dir / "missing" / name;
    }
    return dir / name;
}

bool IsStillNoFile(const fs::path& path, NoFile kind) {
    switch (kind) {
        case NoFile::Missing:
            // symlink_status does not follow links, so even a dangling link at this path counts as
            // something there.
            return !fs::exists(fs::symlink_status(path));
        case NoFile::Directory:
            return fs::is_directory(fs::symlink_status(path)) && fs::is_empty(path);
        case NoFile::LinkToDevice:
            return fs::is_symlink(path) && fs::read_symlink(path) == "/dev/zero";
        case NoFile::Fifo:
            return fs::is_fifo(fs::symlink_status(path));
        case NoFile::InMissingFolder:
            return !fs::exists(path.parent_path());
    }
    return false;
}

namespace {

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long value = 0;
    // Goes word by word, so `field` needs its colon: after "VmRSS:" the next word is the number.
    while (status >> name) {
        if (name == field) {
            status >> value;
            return value;
        }
    }
    ADD_FAILURE() << field << " missing from /proc/self/status";
    return 0;
}

}  // namespace

void PeakMemory::Reset() {
    // Writing 5 makes the kernel start the process's peak again from what it holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    resident_at_reset_kib_ = StatusKiB("VmRSS:");
}

long PeakMemory::GrowthKiB() const {
    return StatusKiB("VmHWM:") - resident_at_reset_kib_;
}

void MakeSparseFile(const fs::path& file, std::uintmax_t size, const std::string& tail) {
    std::ofstream(file, std::ios::binary).close();
    // Growing the file leaves a hole that reads as NULs. `size` must be at least the tail's
    // length, as the subtraction is unsigned: 100 with a tail of 10 gives 90, and appending ends
    // at 100.
    fs::resize_file(file, size - tail.size());
    std::ofstream(file, std::ios::binary | std::ios::app) << tail;
}

}  // namespace platform_test
