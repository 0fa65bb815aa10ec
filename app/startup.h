#pragma once

// The start-up sequence, which the program runs before its window is shown: it checks the
// settings file, chooses the Firebird client library, settles the database folder and the
// password, and connects as SYSDBA. An anticipated failure is shown in an error box and ends in
// an end request; a failed connection also empties DB_path in the settings file, unless the
// failure says nothing about the database folder it names (a refused login, a database in use, a
// server out of reach: db::SaysNothingAboutTheDatabaseName; a connection overdue). Without the
// program's own folder, settings.ini cannot be looked for: that is the no-settings-file box.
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
#include <stdexcept>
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

// Raised by a connection step that stopped waiting for the connection (the start-up's deadline):
// a failure like any other, but one that says nothing about the database folder, which is kept.
class ConnectionOverdue : public std::runtime_error {
  public:
    ConnectionOverdue() : std::runtime_error("the connection did not come in time") {}
};

enum class StartupOutcome { Connected, EndRequested };

StartupOutcome RunStartupSequence(const StartupParameters& startup, const ConnectStep& connect);

}  // namespace app
