#pragma once

namespace platform {

// Ends the process at once with exit status 0, running nothing of the program's or of its
// libraries on the way out: no exit handlers, no library teardown. For a program that has a
// thread stuck in a library call: the library's teardown would wait for that call, or for a lock
// it holds. Files the program wrote are complete by then; nothing is left half-written.
[[noreturn]] void EndProcessAtOnce() noexcept;

}  // namespace platform
