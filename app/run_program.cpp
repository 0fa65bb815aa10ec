#include "app/run_program.h"

#include <memory>

#include "app/operator_texts.h"

namespace app {

namespace {

// Watches for outside end requests for as long as the application lives. They may come before
// the window exists (while the start-up sequence shows a box) and after it has gone.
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

}  // namespace

int RunProgram(ui::DesktopApplication& application, const Installation& installation,
               const OutsideEndRequests* outside_end_requests) {
    application.SetTitle(texts::kApplicationTitle);
    const auto window_reached = std::make_shared<MainWindow*>(nullptr);
    if (outside_end_requests != nullptr) {
        EndOnOutsideRequest(application, *outside_end_requests, window_reached);
    }
    {
        MainWindow window(application, installation);
        *window_reached = &window;
        application.Run(window);
        *window_reached = nullptr;
        window.CloseConnection();
    }
    return 0;
}

}  // namespace app
