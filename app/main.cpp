// The program's entry point. It reads no arguments and no environment: everything comes from
// settings.ini beside the program. The exit status is 0 on every path.

#include <exception>

#include "app/identity.h"
#include "app/main_window.h"
#include "app/run_program.h"
#include "platform/program_file.h"
#include "platform/registry.h"
#include "ui/desktop_application.h"

int main() {
    try {
        ui::DesktopApplication application(app::ProgramIdentity());
        const auto registry = platform::MachineRegistry();
        return app::RunProgram(application,
                               app::Installation{platform::ProgramFileName(), *registry});
    } catch (...) {
        // Nothing is left to report to: the window system itself failed.
        return 0;
    }
}
