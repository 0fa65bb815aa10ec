#pragma once

// The start-up sequence that the main window's creation runs before the window is shown: it
// checks the settings file, chooses the Firebird client library, settles the database directory
// and the password, and opens the connection as SYSDBA. An anticipated failure is shown in an
// error box and ends in an end request; a failed connection also empties DB_path in the settings
// file, unless the failure says nothing about the database directory it names (a refused login,
// a database in use, a server out of reach: db::SaysNothingAboutTheDatabaseName).
//
//   const app::StartupParameters startup{application, registry, program_file_name, password};
//   app::RunStartupSequence(startup, connection);
//
// Errors outside the connection step (the registry's "Invalid data type for ...", or "Unable to
// write to ..." when the default database directory cannot be stored) leave the sequence with
// the connection closed; the caller hands them to the default error report, as for any handler.

#include <optional>
#include <string>

#include "db/connection.h"
#include "platform/registry.h"
#include "ui/application.h"

namespace app {

struct StartupParameters {
    ui::Application& application;  // shows the error boxes and takes the end request
    const platform::Registry& registry;
    std::string program_file_name;  // the running program's own file; settings.ini lies beside it
    std::string default_password;   // SYSDBA's password when settings.ini names none
};

enum class StartupOutcome { Connected, EndRequested };

StartupOutcome RunStartupSequence(const StartupParameters& startup, db::Connection& connection);

// The sequence's two halves. First everything up to the connection: what to open it with, or
// nothing after an anticipated failure (its box shown, the end request made).
std::optional<db::ConnectionParameters> SettleConnection(const StartupParameters& startup);
// Then the connection step: opens `connection`; after a failure shows the error box, empties
// DB_path unless the failure says nothing about it, and makes the end request.
StartupOutcome OpenConnection(const StartupParameters& startup,
                              const db::ConnectionParameters& parameters,
                              db::Connection& connection);

}  // namespace app
