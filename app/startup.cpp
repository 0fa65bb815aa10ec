#include "app/startup.h"

#include <exception>
#include <string_view>
#include <vector>

#include "app/registry.h"
#include "app/settings.h"
#include "app/system_texts.h"
#include "db/error.h"
#include "platform/file_system.h"
#include "platform/profile_file.h"
#include "platform/program_file.h"

namespace app {
namespace {

std::string ProgramDirectory(const StartupParameters& startup) {
    return platform::DirectoryOf(startup.program_file_name);
}

void EndWithErrorBox(ui::Application& application, std::string_view text) {
    application.ShowMessageBox(text, texts::kErrorCaption, ui::MessageIcon::Error);
    application.Terminate();
}

// The client library beside the program, else the one of the installed server; nothing when
// no candidate file exists. The places of newer servers count only for an instance directory the
// registry names: without one they would lie at the root of the current drive.
std::optional<std::string> FindClientLibrary(const std::string& program_directory,
                                             const std::string& instance_directory) {
    std::vector<std::string> candidates = {
        program_directory + std::string(texts::kClientLibrary),
        instance_directory + std::string(texts::kInstanceClientLibrary)};
    if (!instance_directory.empty()) {
        for (const std::string_view place : texts::kInstanceFolderClientLibraries) {
            candidates.push_back(instance_directory + std::string(place));
        }
    }
    for (std::string& candidate : candidates) {
        if (platform::FileExists(candidate)) {
            return std::move(candidate);
        }
    }
    return std::nullopt;
}

// DB_path, or the default directory beside the program, which is then stored as DB_path. A
// default that would not read back as it is (a program folder whose name holds a line break, or
// one so long that the read would cut it) is used without being stored: stored, it would make
// every later start fail, and the next start computes the same default again.
std::string DatabaseDirectory(const std::string& program_directory) {
    std::string directory =
        ReadSetting(program_directory, texts::kSettingsSection, texts::kDatabasePathKey, "");
    if (directory.empty()) {
        directory = program_directory + std::string(texts::kDefaultDatabaseDirectory);
        if (platform::ProfileFile::ReadsBackUnchanged(directory)) {
            WriteSetting(program_directory, texts::kSettingsSection, texts::kDatabasePathKey,
                         directory);
        }
    }
    return directory;
}

}  // namespace

StartupOutcome RunStartupSequence(const StartupParameters& startup, db::Connection& connection) {
    const std::optional<db::ConnectionParameters> parameters = SettleConnection(startup);
    return parameters ? OpenConnection(startup, *parameters, connection)
                      : StartupOutcome::EndRequested;
}

std::optional<db::ConnectionParameters> SettleConnection(const StartupParameters& startup) {
    const std::string program_directory = ProgramDirectory(startup);
    if (!platform::FileExists(SettingsFileName(program_directory))) {
        EndWithErrorBox(startup.application, texts::kNoSettingsFile);
        return std::nullopt;
    }

    // Looked up on every start, even when the library beside the program makes it unneeded.
    const std::string instance_directory = GetFirebirdInstanceDir(startup.registry);
    std::optional<std::string> library = FindClientLibrary(program_directory, instance_directory);
    if (!library) {
        EndWithErrorBox(startup.application, texts::kNoClientLibrary);
        return std::nullopt;
    }

    const std::string database_directory = DatabaseDirectory(program_directory);
    return db::ConnectionParameters{
        .client_library = std::move(*library),
        .database =
            database_directory + platform::kPathSeparator + std::string(texts::kDatabaseFile),
        .user = std::string(texts::kDatabaseUser),
        .password = ReadSetting(program_directory, texts::kSettingsSection, texts::kPasswordKey,
                                startup.default_password),
    };
}

StartupOutcome OpenConnection(const StartupParameters& startup,
                              const db::ConnectionParameters& parameters,
                              db::Connection& connection) {
    bool name_in_doubt = true;
    try {
        connection.Open(parameters);
        return StartupOutcome::Connected;
    } catch (...) {
        name_in_doubt = !db::SaysNothingAboutTheDatabaseName(std::current_exception());
        // The cause is not shown: the operator is told only that the program cannot go on.
        startup.application.ShowMessageBox(texts::kCannotConnect, texts::kErrorCaption,
                                           ui::MessageIcon::Error);
    }
    // DB_path is emptied, so that the next start falls back to the default directory; but not
    // after a failure that says nothing about it (a refused login, a database in use, a server
    // out of reach, ...): the default would then be opened in its place, perhaps a stale copy.
    // A refused write is reported before the end request, which would close its box.
    if (name_in_doubt) {
        try {
            WriteSetting(ProgramDirectory(startup), texts::kSettingsSection,
                         texts::kDatabasePathKey, "");
        } catch (const std::exception& error) {
            startup.application.ShowException(error);
        }
    }
    startup.application.Terminate();
    return StartupOutcome::EndRequested;
}

}  // namespace app
