#include "db/query.h"

#include <limits>
#include <utility>

#include "db/connection.h"
#include "db/detail/statement.h"
#include "db/error.h"
#include "db/transaction.h"
#include "platform/text.h"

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
    return (described.sqltype & ~1) == SQL_TEXT || (described.sqltype & ~1) == SQL_VARYING;
}

// `var` holds the parameter as the server described it. Every parameter is sent as nullable, so
// that any of them can carry null. The client library only reads a parameter's data, which
// stays in `param`.
void Bind(XSQLVAR& var, short& null_flag, const Param& param, const std::string& sender) {
    var.sqlind = &null_flag;
    null_flag = 0;
    const std::string& text = param.AsString();
    if (param.kind() == Param::Kind::Int64) {
        var.sqltype = SQL_INT64 | 1;
        var.sqlscale = 0;
        var.sqlsubtype = 0;
        var.sqllen = sizeof(std::int64_t);
        var.sqldata = const_cast<char*>(reinterpret_cast<const char*>(&param.AsInt64()));
    } else if (param.kind() == Param::Kind::Text && !(text.empty() && IsNumberDateOrTime(var))) {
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
        var.sqltype = static_cast<short>(var.sqltype | 1);
        null_flag = -1;
    }
}

}  // namespace

Query::Query(Database& database, Transaction& transaction, std::string name)
    : transaction_(transaction),
      name_(std::move(name)),
      statement_(std::make_unique<detail::Statement>(database.Attachment(), name_)) {}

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
    detail::ToPositional(text, text_);
    // Never shrunk, so that the values keep their storage from text to text.
    if (params_.size() < text_.names.size()) {
        params_.resize(text_.names.size());
    }
    for (Param& param : params_) {
        param.Clear();
    }
    statement_->Release();
}

Param& Query::ParamByName(std::string_view name) {
    for (std::size_t i = 0; i < text_.names.size(); ++i) {
        if (platform::text::EqualsIgnoringAsciiCase(text_.names[i], name)) {
            return params_[i];
        }
    }
    throw Error("Parameter \"" + std::string(name) + "\" does not exist in " + name_);
}

// The fill pass's path for every row: start, prepare, bind, execute, commit.
void Query::ExecQuery() {
    if (!transaction_.Active()) {
        transaction_.StartTransaction();
    }
    if (!statement_->Prepared()) {
        statement_->PrepareUpdate(transaction_.Handle(), text_.sql);
    }
    BindParameters();
    statement_->Execute(transaction_.Handle());
    transaction_.Commit();
}

void Query::BindParameters() {
    detail::SqlArea& area = statement_->Parameters();
    if (area.Count() != text_.positions.size()) {
        throw Error(name_ + ": the statement takes " + std::to_string(area.Count()) +
                    " parameters, its text names " + std::to_string(text_.positions.size()));
    }
    for (std::size_t i = 0; i < area.Count(); ++i) {
        area[i] = statement_->Described(i);
        Bind(area[i], area.NullFlag(i), params_[text_.positions[i]], name_);
    }
}

}  // namespace db
