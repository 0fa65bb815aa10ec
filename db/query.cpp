#include "db/query.h"

#include <cstring>
#include <limits>
#include <utility>

#include "db/client_api.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/named_params.h"
#include "db/statement.h"
#include "db/text.h"
#include "db/transaction.h"

namespace db {
namespace {

// Types whose parameter takes the empty text as null.
bool IsNumberDateOrTime(const XSQLVAR& described) {
    switch (described.sqltype & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP:
            return true;
        default:
            return false;
    }
}

bool IsText(const XSQLVAR& described) {
    const int type = described.sqltype & ~1;
    return type == SQL_TEXT || type == SQL_VARYING;
}

// Every variable is sent as nullable, so that any of them can carry null.
void SetNull(detail::SqlArea& area, std::size_t index) {
    XSQLVAR& var = area.Var(index);
    var = area.Described(index);
    var.sqltype = static_cast<short>(var.sqltype | 1);
    area.SetData(index, std::vector<char>(static_cast<std::size_t>(var.sqllen) + 2, 0));
    area.NullFlag(index) = -1;
}

void SetInt64(detail::SqlArea& area, std::size_t index, std::int64_t value) {
    XSQLVAR& var = area.Var(index);
    var = area.Described(index);
    var.sqltype = SQL_INT64 | 1;
    var.sqlscale = 0;
    var.sqlsubtype = 0;
    var.sqllen = sizeof value;
    std::vector<char> data(sizeof value);
    std::memcpy(data.data(), &value, sizeof value);
    area.SetData(index, std::move(data));
    area.NullFlag(index) = 0;
}

void SetText(detail::SqlArea& area, std::size_t index, const std::string& value,
             const std::string& sender) {
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<short>::max())) {
        throw Error(sender + ": parameter value too long");
    }
    XSQLVAR& var = area.Var(index);
    var = area.Described(index);
    // A text parameter keeps the character set the server gave it (the connection's); text for
    // a parameter of another type is converted by the server.
    if (!IsText(var)) {
        var.sqlsubtype = 0;
    }
    var.sqltype = SQL_TEXT | 1;
    var.sqlscale = 0;
    var.sqllen = static_cast<short>(value.size());
    area.SetData(index, std::vector<char>(value.begin(), value.end()));
    area.NullFlag(index) = 0;
}

}  // namespace

Query::Query(Database& database, Transaction& transaction, std::string name)
    : database_(database),
      transaction_(transaction),
      name_(std::move(name)),
      statement_(std::make_unique<detail::Statement>(database, name_)) {}

Query::~Query() = default;

bool Query::Prepared() const {
    return statement_->Prepared();
}

void Query::ClearSQL() {
    ChangeText({});
}

void Query::SetSQL(std::string_view text) {
    ChangeText(text);
}

void Query::ChangeText(std::string_view text) {
    detail::PositionalText positional = detail::ToPositional(text);
    sql_ = text;
    positional_sql_ = std::move(positional.sql);
    positions_ = std::move(positional.positions);
    params_.clear();
    for (std::string& name : positional.names) {
        params_.emplace_back(std::move(name));
    }
    statement_->Release();
}

Param& Query::ParamByName(std::string_view name) {
    for (Param& param : params_) {
        if (detail::EqualsIgnoringCase(param.Name(), name)) {
            return param;
        }
    }
    throw Error("Parameter \"" + std::string(name) + "\" does not exist in " + name_);
}

void Query::ExecQuery() {
    if (!transaction_.Active()) {
        transaction_.StartTransaction();
    }
    if (!statement_->Prepared()) {
        statement_->Prepare(transaction_, positional_sql_);
    }
    BindParameters();
    statement_->CloseCursor();
    statement_->Execute(transaction_);
    if (!statement_->IsSelect()) {
        transaction_.Commit();
    }
}

void Query::Close() {
    statement_->CloseCursor();
}

void Query::BindParameters() {
    detail::SqlArea& area = statement_->Parameters();
    if (area.Count() != positions_.size()) {
        throw Error(name_ + ": the statement takes " + std::to_string(area.Count()) +
                    " parameters, its text names " + std::to_string(positions_.size()));
    }
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const Param::Value& value = params_[positions_[i]].value();
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            SetInt64(area, i, *integer);
        } else if (const auto* text = std::get_if<std::string>(&value);
                   text != nullptr && !(text->empty() && IsNumberDateOrTime(area.Described(i)))) {
            SetText(area, i, *text, name_);
        } else {
            SetNull(area, i);
        }
    }
}

}  // namespace db
