#include "app/startup.h"

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "app/firebird_instance.h"
#include "app/fixed_names.h"
#include "app/operator_texts.h"
#include "app/settings.h"
#include "db/error.h"
#include "platform/file_system.h"
#include "platform/program_file.h"

#ifndef _WIN32
#include "platform/shared_library.h"
#include "platform/utf8_character_type.h"
#endif

namespace app {
namespace {

void EndWithErrorBox(ui::Application& application, std::string_view text) {
    application.ShowMessageBox(text, texts::kErrorCaption, ui::MessageIcon::Error);
    application.Terminate();
}

#ifndef _WIN32
// Linux: the client library that the system's loader finds by its bare name, where a Linux
// distribution's package puts it. It is loaded to be found, as the connection loads it: under the
// UTF-8 character type, since the library may set up its conversions as it starts.
std::optional<std::string> ClientLibraryOfTheSystem(const std::string& name) {
    const platform::Utf8CharacterType utf8_names;
    return platform::SharedLibrary::FindBySystemSearch(name);
}
#endif

// The client library beside the program, else the one of the installed server; on Linux then
// the one of the instance folder that FIREBIRD names, else the system's own. Nothing when no
// candidate file exists. The places in an instance folder count only for a folder that is named:
// without one they would lie at the root of the current drive.
std::optional<std::string> FindClientLibrary(const std::string& program_directory,
                                             const std::string& instance_folder,
                                             [[maybe_unused]] const Installation& installation) {
    std::vector<std::string> candidates = {
        program_directory + std::string(names::kClientLibrary),
        instance_folder + std::string(names::kInstanceClientLibrary)};
    if (!instance_folder.empty()) {
        for (const std::string_view place : names::kInstanceFolderClientLibraries) {
            candidates.push_back(instance_folder + std::string(place));
        }
    }
#ifndef _WIN32
    if (const std::string& firebird_folder = installation.firebird_folder_from_environment;
        !firebird_folder.empty()) {
        candidates.push_back(firebird_folder + std::string(names::kInstanceClientLibrary));
    }
#endif
    for (std::string& candidate : candidates) {
        if (platform::FileExists(candidate)) {
            return std::move(candidate);
        }
    }
#ifndef _WIN32
    return ClientLibraryOfTheSystem(installation.client_library_for_the_loader);
#else
    return std::nullopt;
#endif
}

// Everything up to the connection: what to connect with, or nothing after an anticipated
// failure (its box shown, the end request made).
std::optional<db::ConnectionParameters> SettleConnection(const StartupParameters& startup,
                                                         const std::string& program_directory,
                                                         const Settings& settings) {
    // Without a program directory (its path too long for the system to tell) there is no
    // settings file either.
    if (program_directory.empty() || !settings.Exists()) {
        EndWithErrorBox(startup.application, texts::kNoSettingsFile);
        return std::nullopt;
    }

    // Looked up on every start, even when the library beside the program makes it unneeded.
    const std::string instance_folder = FirebirdInstanceFolder(startup.installation.registry);
    std::optional<std::string> library =
        FindClientLibrary(program_directory, instance_folder, startup.installation);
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

// After a failed connection: the error box, and the end request. DB_path is emptied, so that the
// next start falls back to the default folder; but not after a failure that says nothing about
// it (a refused login, a database in use, a server out of reach, ...): the default would then be
// opened in its place, perhaps a stale copy. A refused write is reported before the end request,
// which would close its box.
StartupOutcome EndAfterFailedConnection(ui::Application& application, const Settings& settings,
                                        bool database_name_in_doubt) {
    // The cause is not shown: the operator is told only that the program cannot go on.
    application.ShowMessageBox(texts::kCannotConnect, texts::kErrorCaption, ui::MessageIcon::Error);
    if (database_name_in_doubt) {
        try {
            settings.ForgetDatabaseFolder();
        } catch (const std::exception& error) {
            application.ShowException(error);
        }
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
    bool database_name_in_doubt = true;
    try {
        connect(*parameters);
        return StartupOutcome::Connected;
    } catch (const ConnectionOverdue&) {
        database_name_in_doubt = false;
    } catch (...) {
        // Any failure ends the start; which one it was decides only whether DB_path is kept.
        database_name_in_doubt = !db::SaysNothingAboutTheDatabaseName(std::current_exception());
    }
    return EndAfterFailedConnection(startup.application, settings, database_name_in_doubt);
}

}  // namespace app
