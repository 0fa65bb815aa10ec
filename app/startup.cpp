#include "app/startup.h"

#include <optional>
#include <string_view>

#include "app/registry.h"
#include "app/settings.h"
#include "platform/file_system.h"
#include "platform/program_file.h"

namespace app {

std::string password;

namespace {

// The password Firebird is delivered with, chosen at build time.
constexpr const char* kDefaultPassword = VORTALON_DEFAULT_PASSWORD;

#ifdef _WIN32
constexpr std::string_view kClientLibrary = "fbclient.dll";
constexpr std::string_view kInstanceClientLibrary = "\\bin\\fbclient.dll";
#else
constexpr std::string_view kClientLibrary = "libfbclient.so.2";
constexpr std::string_view kInstanceClientLibrary = "/lib/libfbclient.so.2";
#endif

constexpr std::string_view kSection = "main";
constexpr std::string_view kDatabasePathKey = "DB_path";
constexpr std::string_view kPasswordKey = "DB_pass";
constexpr std::string_view kDefaultDatabaseDirectory = "DB";
constexpr std::string_view kDatabaseFile = "CBASE.FDB";
constexpr std::string_view kUserName = "SYSDBA";

constexpr std::string_view kErrorCaption = "Ошибка";
constexpr std::string_view kNoSettingsFile = "Файл настроек не найден. Приложение будет закрыто.";
constexpr std::string_view kCannotConnect =
    "Невозможно соединиться с базой данных. Приложение будет закрыто.";

std::string NoClientLibraryText() {
    return "Библиотека " + std::string(kClientLibrary) + " не найдена. Приложение будет закрыто.";
}

void ShowErrorBox(ui::Application& application, std::string_view text) {
    application.ShowMessageBox(text, kErrorCaption, ui::MessageIcon::Error);
}

// The client library beside the program, else the one of the installed server; nothing when
// neither file exists.
std::optional<std::string> FindClientLibrary(const std::string& program_directory,
                                             const std::string& instance_directory) {
    for (std::string candidate : {program_directory + std::string(kClientLibrary),
                                  instance_directory + std::string(kInstanceClientLibrary)}) {
        if (platform::FileExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void Connect(db::Database& database, const std::string& database_directory) {
    database.SetDBName(database_directory + platform::kPathSeparator + std::string(kDatabaseFile));
    database.SetUserName(kUserName);
    database.SetPassword(password);
    database.SetConnected(true);
}

// After a failed connection DB_path is emptied, so that the next start falls back to the default
// directory. A refused write is reported before the end request, which would close its box.
void ForgetDatabaseDirectory(ui::Application& application, std::string_view program_directory) {
    try {
        WriteSetting(program_directory, kSection, kDatabasePathKey, "");
    } catch (const std::exception& error) {
        application.ShowException(error);
    }
}

}  // namespace

void RunStartupSequence(StartupContext& context) {
    ui::Application& application = context.application;
    const std::string program_directory = platform::ExtractFilePath(context.program_file_name);

    if (!platform::FileExists(SettingsFileName(program_directory))) {
        ShowErrorBox(application, kNoSettingsFile);
        application.Terminate();
        return;
    }

    // Looked up on every start, even when the library beside the program makes it unneeded.
    const std::string instance_directory = GetFirebirdInstanceDir(context.registry);
    const std::optional<std::string> library =
        FindClientLibrary(program_directory, instance_directory);
    if (!library) {
        ShowErrorBox(application, NoClientLibraryText());
        application.Terminate();
        return;
    }
    context.database.SetLibraryName(*library);

    context.database_directory = ReadSetting(program_directory, kSection, kDatabasePathKey, "");
    if (context.database_directory.empty()) {
        context.database_directory = program_directory + std::string(kDefaultDatabaseDirectory);
        WriteSetting(program_directory, kSection, kDatabasePathKey, context.database_directory);
    }

    password = ReadSetting(program_directory, kSection, kPasswordKey, kDefaultPassword);

    try {
        Connect(context.database, context.database_directory);
    } catch (...) {
        // The cause is not shown: the operator is told only that the program cannot go on.
        ShowErrorBox(application, kCannotConnect);
        ForgetDatabaseDirectory(application, program_directory);
        application.Terminate();
    }
}

}  // namespace app
