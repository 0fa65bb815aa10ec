// The program's entry point. It reads no arguments, and of the environment only, on Linux, the
// Firebird instance folder that FIREBIRD names, one more place for the client library:
// everything else comes from settings.ini beside the program. The exit status is 0 on every path
// the program takes itself (when the X server goes away, Qt ends the process with 1; see the
// README).

#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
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

// How long the start-up waits for the connection. A test build of the program waits less, so
// that a test sees the deadline pass in seconds.
#ifdef VORTALON_TEST_CONNECTION_DEADLINE_SECONDS
constexpr std::chrono::seconds kConnectionDeadline{VORTALON_TEST_CONNECTION_DEADLINE_SECONDS};
#else
constexpr std::chrono::seconds kConnectionDeadline = app::kConnectionDeadline;
#endif

#ifndef _WIN32
// The open descriptors the toolkit, the X connection and the client library take in a run, with
// room to spare: below that the toolkit hangs or crashes once it runs short.
constexpr long kDescriptorsNeeded = 64;
#endif

// One line on standard error, where no window can say it.
int EndWithoutAWindow(std::string_view program_name, std::string_view reason) {
    std::cerr << program_name << ": " << reason << "; nothing was done\n";
    return 0;
}

// The program's own file; the empty text when the system cannot tell it (a path longer than it
// takes), which the start-up reports as a missing settings file.
std::string ProgramFileNameOrNone() {
    try {
        return platform::ProgramFileName();
    } catch (const std::system_error&) {
        return {};
    }
}

app::Installation ThisInstallation(const platform::Registry& registry) {
    app::Installation installation{ProgramFileNameOrNone(), registry};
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
    platform::IgnoreBrokenPipeSignal();
    const long descriptor_limit = platform::RaiseDescriptorLimit();
#endif
    const ui::ApplicationIdentity identity = app::ProgramIdentity();
#ifndef _WIN32
    if (descriptor_limit >= 0 && descriptor_limit < kDescriptorsNeeded) {
        return EndWithoutAWindow(identity.program_name,
                                 "too few file descriptors for the window: the limit (ulimit -n) "
                                 "is " +
                                     std::to_string(descriptor_limit) + ", at least " +
                                     std::to_string(kDescriptorsNeeded) + " are needed");
    }
#endif
    try {
#ifndef _WIN32
        // First of all, while this is the only thread: the threads that the toolkit and the
        // client library start later inherit the block, so none of them takes these signals.
        platform::EndSignals end_signals(
            identity.program_name +
            ": the client library did not give up its call; ended five seconds after the end "
            "signal\n");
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
        return app::RunProgram(application, ThisInstallation(*registry), outside,
                               kConnectionDeadline);
    } catch (const ui::NoWindowSystem& error) {
        // No window to show a box in: the one place left to say so.
        return EndWithoutAWindow(identity.program_name, error.what());
    } catch (...) {
        // Nothing is left to report to: the window system itself failed.
        return 0;
    }
}
