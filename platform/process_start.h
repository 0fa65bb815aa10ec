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

// Ignores SIGPIPE, whose default action kills the process without a word when it writes to a
// pipe whose reader has gone (standard error handed over by a launcher that has closed its end):
// the write fails with EPIPE instead, and the program goes on.
void IgnoreBrokenPipeSignal() noexcept;

// Raises the limit of open descriptors (ulimit -n) to the most the system allows the process, and
// returns the limit then in force. A launcher's low limit would otherwise leave the toolkit
// without a descriptor it needs, where it hangs or crashes.
long RaiseDescriptorLimit() noexcept;

}  // namespace platform
