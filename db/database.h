// The program's database layer over the Firebird client library: the connection, its
// transactions, the reading cursor, the update statement and the error hook, and the six of them
// as the main window owns them (Components).
#pragma once

#include "db/components.h"
#include "db/connection.h"
#include "db/data_set.h"
#include "db/error.h"
#include "db/error_handler.h"
#include "db/query.h"
#include "db/transaction.h"
