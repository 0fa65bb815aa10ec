// The program's entry point. It reads no arguments, and of the environment only, on Linux, the
// Firebird instance folder that FIREBIRD names, one more place for the client library:
// everything else comes from settings.ini beside the program. The exit status is 0 on every path
// the program takes itself (when the X server goes away, Qt ends the process with 1; see the
// README).

#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <utility>

#include "app/fixed_names.h"
#include "app/identity.h"
#include "app/installation.h"
#include "app/run_program.h"
#include "platform/program_file.h"
#include "platform/registry.h"
#include "ui/desktop_application.h"

#ifndef _WIN32
#include "platform/end_signals.h"
#include "platform/process_start.h"
#endif

namespace {

app::Installation ThisInstallation(const platform::Registry& registry) {
    app::Installation installation{platform::ProgramFileName(), registry};
#ifndef _WIN32
    if (const char* firebird_folder = std::getenv(app::names::kFirebirdFolderVariable.data())) {
        installation.firebird_folder_from_environment = firebird_folder;
    }
#endif
    return installation;
}

}  // namespace

int main() {
#ifndef _WIN32
    platform::OpenStandardDescriptors();
    platform::IgnoreFileSizeLimitSignal();
#endif
    const ui::ApplicationIdentity identity = app::ProgramIdentity();
    try {
#ifndef _WIN32
        // First of all, while this is the only thread: the threads that the toolkit and the
        // client library start later inherit the block, so none of them takes these signals.
        platform::EndSignals end_signals;
        const app::OutsideEndRequests outside_end_requests{
            end_signals.Descriptor(), [&end_signals] { return end_signals.Take(); },
            [&end_signals](std::function<void()> action) {
                end_signals.SetOverdueAction(std::move(action));
            }};
        const app::OutsideEndRequests* outside = &outside_end_requests;
#else
        const app::OutsideEndRequests* outside = nullptr;
#endif
        ui::DesktopApplication application(identity);
        const auto registry = platform::MachineRegistry();
        return app::RunProgram(application, ThisInstallation(*registry), outside);
    } catch (const ui::NoWindowSystem& error) {
        // No window to show a box in: the one place left to say so.
        std::cerr << identity.program_name << ": " << error.what() << "; nothing was done\n";
        return 0;
    } catch (...) {
        // Nothing is left to report to: the window system itself failed.
        return 0;
    }
}
