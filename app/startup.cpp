#include "app/startup.h"

#include <string_view>

#include "app/firebird_instance.h"
#include "app/fixed_names.h"
#include "app/operator_texts.h"
#include "app/settings.h"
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
// neither file exists.
std::optional<std::string> FindClientLibrary(const std::string& program_directory,
                                             const std::string& instance_directory) {
    for (std::string candidate :
         {program_directory + std::string(names::kClientLibrary),
          instance_directory + std::string(names::kInstanceClientLibrary)}) {
        if (platform::FileExists(candidate)) {
            return candidate;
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
        ReadSetting(program_directory, names::kSettingsSection, names::kDatabasePathKey, "");
    if (directory.empty()) {
        directory = program_directory + std::string(names::kDefaultDatabaseDirectory);
        if (platform::ProfileFile::ReadsBackUnchanged(directory)) {
            WriteSetting(program_directory, names::kSettingsSection, names::kDatabasePathKey,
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
    const std::string instance_directory = FirebirdInstanceFolder(startup.registry);
    std::optional<std::string> library = FindClientLibrary(program_directory, instance_directory);
    if (!library) {
        EndWithErrorBox(startup.application, texts::kNoClientLibrary);
        return std::nullopt;
    }

    const std::string database_directory = DatabaseDirectory(program_directory);
    return db::ConnectionParameters{
        .client_library = std::move(*library),
        .database =
            database_directory + platform::kPathSeparator + std::string(names::kDatabaseFile),
        .user = std::string(names::kDatabaseUser),
        .password = ReadSetting(program_directory, names::kSettingsSection, names::kPasswordKey,
                                startup.default_password),
    };
}

StartupOutcome OpenConnection(const StartupParameters& startup,
                              const db::ConnectionParameters& parameters,
                              db::Connection& connection) {
    try {
        connection.Open(parameters);
        return StartupOutcome::Connected;
    } catch (...) {
        // The cause is not shown: the operator is told only that the program cannot go on.
        startup.application.ShowMessageBox(texts::kCannotConnect, texts::kErrorCaption,
                                           ui::MessageIcon::Error);
    }
    // DB_path is emptied, so that the next start falls back to the default directory. A refused
    // write is reported before the end request, which would close its box.
    try {
        WriteSetting(ProgramDirectory(startup), names::kSettingsSection, names::kDatabasePathKey,
                     "");
    } catch (const std::exception& error) {
        startup.application.ShowException(error);
    }
    startup.application.Terminate();
    return StartupOutcome::EndRequested;
}

}  // namespace app
