#include "platform/process_end.h"

#include <windows.h>

namespace platform {

void EndProcessAtOnce() noexcept {
    // ExitProcess would still call every DLL's detach handler, the client library's among them,
    // which may wait for the thread it has just stopped.
    TerminateProcess(GetCurrentProcess(), 0);
    // TerminateProcess on the calling process does not return; should it, end all the same.
    ExitProcess(0);
}

}  // namespace platform
