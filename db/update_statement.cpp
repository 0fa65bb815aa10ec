#include "db/update_statement.h"

#include <limits>
#include <utility>

#include "db/connection.h"
#include "db/detail/named_params.h"
#include "db/detail/statement.h"
#include "db/error.h"
#include "db/transaction.h"

namespace db {
namespace {

bool IsText(const XSQLVAR& described) {
    return (described.sqltype & ~1) == SQL_TEXT || (described.sqltype & ~1) == SQL_VARYING;
}

// A number, a date or a time: the empty text is no value of these, and goes as null.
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

// `var` holds the parameter as the server described it. Every parameter is sent as nullable, so
// that any of them can carry null. The client library only reads a parameter's data, which
// stays in `param`.
void Bind(XSQLVAR& var, short& null_flag, const ParameterValue& param, const std::string& sender) {
    var.sqlind = &null_flag;
    null_flag = 0;
    if (param.kind() == ParameterValue::Kind::Int64) {
        var.sqltype = SQL_INT64 | 1;
        var.sqlscale = 0;
        var.sqlsubtype = 0;
        var.sqllen = sizeof(std::int64_t);
        var.sqldata = const_cast<char*>(reinterpret_cast<const char*>(&param.AsInt64()));
    } else if (param.kind() == ParameterValue::Kind::Text &&
               !(param.AsString().empty() && IsNumberDateOrTime(var))) {
        const std::string& text = param.AsString();
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<short>::max())) {
            throw Error(sender + ": parameter value too long");
        }
        // A text parameter keeps the character set the server gave it (the connection's); text
        // for a parameter of another type is converted by the server.
        if (!IsText(var)) {
            var.sqlsubtype = 0;
        }
        var.sqltype = SQL_TEXT | 1;
        var.sqlscale = 0;
        var.sqllen = static_cast<short>(text.size());
        var.sqldata = const_cast<char*>(text.data());
    } else {
        // Unset, or the empty text for a number, date or time.
        var.sqltype = static_cast<short>(var.sqltype | 1);
        null_flag = -1;
    }
}

}  // namespace

UpdateStatement::UpdateStatement(Connection& connection, Transaction& transaction, std::string name)
    : transaction_(transaction),
      name_(std::move(name)),
      text_(std::make_unique<detail::PositionalText>()),
      statement_(std::make_unique<detail::Statement>(connection.Attachment(), name_,
                                                     detail::Statement::Kind::NotSelect)) {}

UpdateStatement::~UpdateStatement() = default;

void UpdateStatement::SetText(std::string_view text) {
    detail::ToPositional(text, *text_);
    // Never shrunk, so that the values keep their storage from text to text.
    if (values_.size() < text_->names.size()) {
        values_.resize(text_->names.size());
    }
    for (ParameterValue& value : values_) {
        value.Clear();
    }
    statement_->Release();
}

ParameterValue& UpdateStatement::Parameter(std::string_view name) {
    const std::size_t index = text_->IndexOf(name);
    if (index == text_->names.size()) {
        throw Error("Parameter \"" + std::string(name) + "\" does not exist in " + name_);
    }
    return values_[index];
}

// The fill pass's path for every row: start, prepare, bind, execute, commit.
void UpdateStatement::Execute() {
    detail::ApiHandle& transaction = transaction_.Started();
    statement_->Prepare(transaction, text_->sql);
    BindParameters();
    statement_->Execute(transaction);
    transaction_.Commit();
}

void UpdateStatement::BindParameters() {
    detail::SqlArea& area = statement_->Parameters();
    if (area.Count() != text_->positions.size()) {
        throw Error(name_ + ": the statement takes " + std::to_string(area.Count()) +
                    " parameters, its text names " + std::to_string(text_->positions.size()));
    }
    for (std::size_t i = 0; i < area.Count(); ++i) {
        area[i] = statement_->Described(i);
        Bind(area[i], area.NullFlag(i), values_[text_->positions[i]], name_);
    }
}

}  // namespace db
