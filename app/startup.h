#pragma once

// The start-up sequence, which the program runs before its window is shown: it checks the
// settings file, chooses the Firebird client library, settles the database folder and the
// password, and connects as SYSDBA. An anticipated failure is shown in an error box and ends in
// an end request; a failed connection also empties DB_path in the settings file, unless the
// failure says nothing about the database folder it names (a refused login, a database in use, a
// server out of reach: db::SaysNothingAboutTheDatabaseName).
//
//   const app::StartupParameters startup{application, installation, default_password};
//   app::RunStartupSequence(startup, [&](const db::ConnectionParameters& parameters) {
//       connection.Open(parameters);
//   });
//
// Errors outside the connection step (the registry's "Invalid data type for ...", or "Unable to
// write to ..." when the default database folder cannot be stored) leave the sequence before it
// connects; the caller hands them to the default error report, as for any handler.

#include <functional>
#include <string>

#include "app/installation.h"
#include "db/connection.h"
#include "ui/application.h"

namespace app {

struct StartupParameters {
    ui::Application& application;  // shows the error boxes and takes the end request
    Installation installation;
    std::string default_password;  // SYSDBA's password when settings.ini names none
};

// The connection step: connects with what the sequence settled, or raises.
using ConnectStep = std::function<void(const db::ConnectionParameters&)>;

enum class StartupOutcome { Connected, EndRequested };

StartupOutcome RunStartupSequence(const StartupParameters& startup, const ConnectStep& connect);

}  // namespace app
