/*
 * Leaves through _exit, so buffered stdio output is not flushed either.
 */
#include "platform/process_end.h"

#include <unistd.h>

namespace platform {

void EndProcessAtOnce() noexcept {
    _exit(0);
}

}  // namespace platform
