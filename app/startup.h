#pragma once

// The start-up sequence that the main window's creation runs before the window is shown: it
// checks the settings file, chooses the Firebird client library, settles the database directory
// and the password, and connects as SYSDBA. An anticipated failure is shown in an error box and
// ends in an end request; a failed connection also empties DB_path in the settings file.
//
//   const auto registry = platform::MachineRegistry();
//   app::StartupContext context{application, components.pFIBDatabase12, DBAdvEdit1,
//                               platform::ProgramFileName(), *registry};
//   app::RunStartupSequence(context);
//
// Errors outside the connection step (the registry's "Invalid data type for ...", or "Unable to
// write to ..." when the default database directory cannot be stored) leave the function; the
// caller hands them to the default error report, as for any handler.

#include <string>

#include "db/database.h"
#include "platform/registry.h"
#include "ui/application.h"

namespace app {

// The password of SYSDBA, set by the start-up sequence and kept until the program ends; its only
// use is to give the connection its password.
extern std::string password;

// What the sequence works on: the application, the connection, the main window's DBAdvEdit1
// (where the database directory is kept), and the machine as the program sees it.
struct StartupContext {
    ui::Application& application;
    db::Database& database;
    std::string& database_directory;
    std::string program_file_name;  // the running program's own file
    const platform::Registry& registry;
};

void RunStartupSequence(StartupContext& context);

}  // namespace app
