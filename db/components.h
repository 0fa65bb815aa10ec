#pragma once

#include <string_view>

#include "db/connection.h"
#include "db/data_set.h"
#include "db/error_handler.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {

// The six database objects of the main window, in the order the window creates them, each
// named after its owner ("Form1.pFIBQuery13"). ds reads in pFIBTransaction1, pFIBQuery13 writes
// in pFIBTransaction2. The connection reports its server's errors to pFibErrorHandler1, which
// marks it closed when the database goes away: it is the only connection these objects have.
// The connection closes as at program exit when the objects go, unless it was closed before.
class Components {
  public:
    // `owner_name`: the main window's name, e.g. "Form1"; empty for objects without an owner.
    explicit Components(std::string_view owner_name);
    Components(const Components&) = delete;
    Components& operator=(const Components&) = delete;

    Database pFIBDatabase12;
    ErrorHandler pFibErrorHandler1;
    Query pFIBQuery13;
    Transaction pFIBTransaction1;
    DataSet ds;
    Transaction pFIBTransaction2;
};

}  // namespace db
