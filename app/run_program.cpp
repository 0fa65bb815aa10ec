#include "app/run_program.h"

#include <memory>

#include "app/bounded_call.h"
#include "app/fixed_names.h"
#include "app/main_window.h"
#include "app/operator_texts.h"
#include "app/startup.h"
#include "db/connection.h"
#include "platform/process_end.h"
#include "ui/error_report.h"

namespace app {

namespace {

// SYSDBA's password when settings.ini names none: the one the Firebird server is delivered with,
// chosen at build time.
constexpr const char* kDefaultPassword = VORTALON_DEFAULT_PASSWORD;

// Watches for outside end requests for as long as the application lives. They may come before
// the pass can run (while the start-up sequence shows a box) and after the window has gone.
void EndOnOutsideRequest(ui::DesktopApplication& application, const OutsideEndRequests& requests,
                         const std::shared_ptr<MainWindow*>& window) {
    application.WatchReadable(requests.descriptor, [&application, take = requests.take, window] {
        if (!take()) {
            return;
        }
        if (*window != nullptr) {
            (*window)->StopPassAfterRow();
        }
        application.Terminate();
    });
}

// The start-up sequence, connecting `connection` within `deadline`. An error it does not catch
// goes to the default error report and leaves the connection closed; the window then runs as
// after a connection, and the pass fails at its first database operation. `attach_left_waiting`
// becomes true when the deadline passed: the attach then still runs, on a thread of its own, with
// `connection`.
StartupOutcome RunStartup(ui::Application& application, const Installation& installation,
                          db::Connection& connection, std::chrono::milliseconds deadline,
                          bool& attach_left_waiting) {
    StartupOutcome outcome = StartupOutcome::Connected;
    ui::RunHandler(application, [&] {
        outcome = RunStartupSequence(
            {application, installation, kDefaultPassword},
            [&connection, deadline, &attach_left_waiting](const db::ConnectionParameters& p) {
                if (!CallWithin(deadline, [&connection, p] { connection.Open(p); })) {
                    attach_left_waiting = true;
                    throw ConnectionOverdue();
                }
            });
    });
    return outcome;
}

}  // namespace

int RunProgram(ui::DesktopApplication& application, const Installation& installation,
               const OutsideEndRequests* outside_end_requests,
               std::chrono::milliseconds connection_deadline) {
    application.SetTitle(texts::kApplicationTitle);
    const auto window_reached = std::make_shared<MainWindow*>(nullptr);
    if (outside_end_requests != nullptr) {
        EndOnOutsideRequest(application, *outside_end_requests, window_reached);
    }
    db::Connection connection(std::string(names::kConnectionName));
    {
        // Created before the start-up, which shows its boxes while the window is hidden.
        MainWindow window(application, connection);
        bool attach_left_waiting = false;
        if (RunStartup(application, installation, connection, connection_deadline,
                       attach_left_waiting) == StartupOutcome::EndRequested) {
            window.WithoutPass();
        }
        if (attach_left_waiting) {
            // Its box has been answered and DB_path kept. The attach still waits, on its own
            // thread, with this connection: nothing may let go of the connection under it, and
            // the client library's teardown would wait for it. Nothing was attached, so nothing
            // is left to roll back or detach.
            platform::EndProcessAtOnce();
        }
        *window_reached = &window;
        // A request that the message loop cannot take, its thread stuck waiting for the
        // database, gives up the attachment instead.
        if (outside_end_requests != nullptr && outside_end_requests->set_overdue_action) {
            outside_end_requests->set_overdue_action(connection.AbandonCall());
        }
        application.Run(window);
        *window_reached = nullptr;
        // Rolls back what is still active and detaches, before the window goes.
        connection.Close();
    }
    return 0;
}

}  // namespace app
