#include "db/error_handler.h"

#include "db/connection.h"
#include "db/server_error.h"

namespace db {

void ErrorHandler::Handle(detail::ServerError& error) const {
    constexpr int kExceptionSqlCode = -836;
    if (error.sql_code == kExceptionSqlCode) {
        error.text = detail::CutExceptionText(error.text);
    }
    if (detail::IsLostConnection(error.sql_code, error.engine_code)) {
        detail::MarkAllConnectionsClosed();
    }
}

}  // namespace db
