#pragma once

#include <string>
#include <string_view>

#include "db/connection.h"
#include "db/data_set.h"
#include "db/error_handler.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {

// The six database objects of the main window, in the order the window creates them, each
// named after its owner ("Form1.pFIBQuery13"). The connection reports its servers' errors to
// pFibErrorHandler1; ds reads in pFIBTransaction1, pFIBQuery13 writes in pFIBTransaction2.
class Components {
  public:
    // `owner_name`: the main window's name, e.g. "Form1"; empty for objects without an owner.
    explicit Components(std::string_view owner_name);
    // Closes the connection as at program exit before the objects go.
    ~Components();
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
