#pragma once

#include <chrono>
#include <functional>

#include "app/installation.h"
#include "ui/desktop_application.h"

namespace app {

// Requests to end that come from outside the window system (on POSIX systems the end signals,
// platform/end_signals.h): a descriptor that can be read once one has come, the call that takes
// them, true when there was one, and the call that names what is to be done, from another
// thread, when one has not been taken in time (the program stuck in a database call).
struct OutsideEndRequests {
    int descriptor = -1;
    std::function<bool()> take;
    std::function<void(std::function<void()>)> set_overdue_action;
};

// How long the start-up waits for the connection: the client library's own time-out for a server
// that takes the connection and never answers (180 s, after which it fails the attach), with room
// for the attachment itself. A server that answers the first packet and then goes silent is never
// timed out by the library; at this deadline the start-up gives up on it.
inline constexpr std::chrono::seconds kConnectionDeadline{200};

// The whole run: sets the application title, creates the main window, runs the start-up
// sequence while the window is still hidden, then the message loop until the end request; at the
// end closes the database connection, then destroys the window. Returns the exit status, 0 on
// every path.
//
// An outside end request ends the run as promptly as the row in hand allows: a running pass
// stops after it, boxes that are up close, and the run ends as after a close of the window,
// with the connection closed. Unlike a close, it does not let the pass run on to its end.
//
// A connection that has not come by `connection_deadline` is a failed one (its box, DB_path
// kept); the run then ends the process at once, as the attach still waits on a thread of its own
// and nothing can cancel it: the process's end closes its network connection.
int RunProgram(ui::DesktopApplication& application, const Installation& installation,
               const OutsideEndRequests* outside_end_requests = nullptr,
               std::chrono::milliseconds connection_deadline = kConnectionDeadline);

}  // namespace app
