#pragma once

#include <functional>

namespace app_test {

// Runs `work` with the file access of an ordinary user (nobody), so that file permissions stop
// its writes even when the tests run as root, for whom they do not. Only the file-system
// identity of one new thread changes; the rest of the process keeps its rights. When the tests
// do not run as root, `work` simply runs. Errors that `work` raises are raised again here.
void RunAsUnprivilegedUser(const std::function<void()>& work);

}  // namespace app_test
