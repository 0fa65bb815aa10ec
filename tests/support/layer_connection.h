// Connects the program's database components to a test database the way the start-up sequence
// does: client library, database name, user name, password, then connect.
//
//   db::Components components("Form1");
//   test_support::ConnectComponents(components, file.string());  // embedded: any password
//   test_support::ConnectComponents(components, server().DatabaseName(file), server().password);
//
// Header only; whoever includes it links the db library.
#pragma once

#include <string>

#include "db/database.h"
#include "support/firebird_fixtures.h"

namespace test_support {

inline void ConnectComponents(db::Components& components, const std::string& database,
                              const std::string& password = "masterkey") {
    db::Database& connection = components.pFIBDatabase12;
    connection.SetLibraryName(kSystemClientLibrary);
    connection.SetDBName(database);
    connection.SetUserName("SYSDBA");
    connection.SetPassword(password);
    connection.SetConnected(true);
}

}  // namespace test_support
