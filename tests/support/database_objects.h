// The program's database objects as the whole run and its window hold them, with the sender
// names of their errors, opened on a test database the way the start-up sequence opens them.
//
//   test_support::DatabaseObjects objects;
//   objects.Open(file.string());                                 // embedded: any password
//   objects.Open(server().DatabaseName(file), server().password);
//
// Header only; whoever includes it links the db library.
#pragma once

#include <string>

#include "db/database.h"
#include "support/firebird_fixtures.h"

namespace test_support {

inline db::ConnectionParameters OpenParameters(const std::string& database,
                                               const std::string& password = "masterkey") {
    return {kSystemClientLibrary, database, "SYSDBA", password};
}

struct DatabaseObjects {
    void Open(const std::string& database, const std::string& password = "masterkey") {
        connection.Open(OpenParameters(database, password));
    }

    db::Connection connection{"Form1.pFIBDatabase12"};
    db::Transaction read_transaction{connection, "Form1.pFIBTransaction1"};
    db::Transaction write_transaction{connection, "Form1.pFIBTransaction2"};
    db::UpdateStatement update{connection, write_transaction, "Form1.pFIBQuery13"};
    db::Cursor rows{connection, read_transaction, "Form1.ds"};
};

}  // namespace test_support
