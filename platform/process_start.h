#pragma once

// POSIX systems: what the program puts right about the process it was started in, first thing in
// main, before any thread, file or connection exists.

namespace platform {

// Opens each of the descriptors 0, 1 and 2 that the starter left closed (`prog 1>&- 2>&-`, as some
// launchers do) on /dev/null. Otherwise the next file, socket or pipe opened takes its number, and
// whatever is written to standard output or error lands in it: a toolkit warning in the X
// server's stream leaves the program waiting for an answer that never comes.
void OpenStandardDescriptors() noexcept;

// Ignores SIGXFSZ, whose default action kills the process without a word when a write goes past
// the file-size limit (ulimit -f): the write then fails with EFBIG, which the caller reports like
// any other failed write.
void IgnoreFileSizeLimitSignal() noexcept;

}  // namespace platform
