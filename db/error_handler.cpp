/*
 * Shortens the text of database exceptions in place and, as a separate test, reports a lost
 * connection through the callback.
 */
#include "db/error_handler.h"

#include "db/detail/server_error.h"

namespace db {

void ErrorHandler::Handle(detail::ServerError& error) const {
    constexpr int kExceptionSqlCode = -836;
    if (error.sql_code == kExceptionSqlCode) {
        error.text = detail::CutExceptionText(error.text);
    }
    if (detail::IsLostConnection(error.sql_code, error.engine_code)) {
        on_lost_connection_();
    }
}

}  // namespace db
