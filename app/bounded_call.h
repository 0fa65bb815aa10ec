#pragma once

// A call that may never return, waited for at most a given time: the client library's attach,
// which waits for a server that took the connection and then went silent, and which nothing can
// cancel while it waits (the library's cancel reaches only an attachment it has already made).

#include <chrono>
#include <functional>

namespace app {

// Runs `call` on a thread of its own and waits for it at most `limit`. True when it returned in
// time; when it raised, its exception is raised here. False when it had not returned: it is then
// left waiting on its thread, which is let go, so whatever it refers to must stay in place until
// the process ends, and the caller ends the process without waiting for it.
bool CallWithin(std::chrono::milliseconds limit, std::function<void()> call);

}  // namespace app
