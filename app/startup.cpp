#include "app/startup.h"

#include <optional>
#include <string_view>

#include "app/firebird_instance.h"
#include "app/fixed_names.h"
#include "app/operator_texts.h"
#include "app/settings.h"
#include "platform/file_system.h"
#include "platform/program_file.h"

namespace app {
namespace {

void EndWithErrorBox(ui::Application& application, std::string_view text) {
    application.ShowMessageBox(text, texts::kErrorCaption, ui::MessageIcon::Error);
    application.Terminate();
}

// The client library beside the program, else the one of the installed server; nothing when
// neither file exists.
std::optional<std::string> FindClientLibrary(const std::string& program_directory,
                                             const std::string& instance_folder) {
    for (std::string candidate : {program_directory + std::string(names::kClientLibrary),
                                  instance_folder + std::string(names::kInstanceClientLibrary)}) {
        if (platform::FileExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Everything up to the connection: what to connect with, or nothing after an anticipated
// failure (its box shown, the end request made).
std::optional<db::ConnectionParameters> SettleConnection(const StartupParameters& startup,
                                                         const std::string& program_directory,
                                                         const Settings& settings) {
    if (!settings.Exists()) {
        EndWithErrorBox(startup.application, texts::kNoSettingsFile);
        return std::nullopt;
    }

    // Looked up on every start, even when the library beside the program makes it unneeded.
    const std::string instance_folder = FirebirdInstanceFolder(startup.installation.registry);
    std::optional<std::string> library = FindClientLibrary(program_directory, instance_folder);
    if (!library) {
        EndWithErrorBox(startup.application, texts::kNoClientLibrary);
        return std::nullopt;
    }

    const std::string database_folder = settings.DatabaseFolder();
    return db::ConnectionParameters{
        .client_library = std::move(*library),
        .database = database_folder + platform::kPathSeparator + std::string(names::kDatabaseFile),
        .user = std::string(names::kDatabaseUser),
        .password = settings.Password(startup.default_password),
    };
}

// After a failed connection: the error box, DB_path emptied so that the next start falls back to
// the default folder, and the end request. A refused write is reported before the end request,
// which would close its box.
StartupOutcome EndAfterFailedConnection(ui::Application& application, const Settings& settings) {
    // The cause is not shown: the operator is told only that the program cannot go on.
    application.ShowMessageBox(texts::kCannotConnect, texts::kErrorCaption, ui::MessageIcon::Error);
    try {
        settings.ForgetDatabaseFolder();
    } catch (const std::exception& error) {
        application.ShowException(error);
    }
    application.Terminate();
    return StartupOutcome::EndRequested;
}

}  // namespace

StartupOutcome RunStartupSequence(const StartupParameters& startup, const ConnectStep& connect) {
    const std::string program_directory =
        platform::DirectoryOf(startup.installation.program_file_name);
    const Settings settings(program_directory);
    const std::optional<db::ConnectionParameters> parameters =
        SettleConnection(startup, program_directory, settings);
    if (!parameters) {
        return StartupOutcome::EndRequested;
    }
    try {
        connect(*parameters);
        return StartupOutcome::Connected;
    } catch (...) {
        // Whatever the cause: a library that cannot be loaded, a server out of reach, a refusal.
    }
    return EndAfterFailedConnection(startup.application, settings);
}

}  // namespace app
