// The program's database layer over the Firebird client library: the connection, its
// transactions, the reading cursor and the update statement.
#pragma once

#include "db/connection.h"
#include "db/cursor.h"
#include "db/error.h"
#include "db/transaction.h"
#include "db/update_statement.h"
