/*
 * Runs a SELECT and decodes each fetched row from the statement's buffers into row_, which Field
 * then reads. Open prepares, executes and fetches the first row, Next replaces the row, and Close
 * ends the run but keeps the statement for another Open. A Field refers to the cursor's own name
 * and row, so after a fetch it shows the new values.
 */
#include "db/cursor.h"

#include <cstring>
#include <utility>

#include "db/connection.h"
#include "db/detail/attachment.h"
#include "db/detail/statement.h"
#include "db/error.h"
#include "db/transaction.h"

namespace db {
namespace {

using Kind = ColumnValue::Kind;

constexpr std::string_view kStatementSuffix = ".SelectQuery";

// Copies the bytes because `data` need not be aligned for T.
template <typename T>
T Read(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The cut at the zero byte comes first, so spaces before it go as well: "AB", two spaces, a zero
// byte and "C" give "AB". For spaces alone find_last_not_of returns npos, and npos + 1 is 0, which
// leaves an empty text.
void ReadText(const char* data, std::size_t length, ColumnValue& value) {
    std::string_view text(data, length);
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    value.kind = Kind::Text;
    value.text.assign(text);
}

void Decode(const XSQLVAR& var, ColumnValue& value) {
    const char* data = var.sqldata;
    // The low bit of sqltype says that the column can be null; only then is the indicator looked
    // at. The tests below mask the bit off to compare the bare type.
    if ((var.sqltype & 1) != 0 && *var.sqlind < 0) {
        value.kind = Kind::Null;
    } else if ((var.sqltype & ~1) == SQL_TEXT) {
        ReadText(data, static_cast<std::size_t>(var.sqllen), value);
    } else if ((var.sqltype & ~1) == SQL_VARYING) {
        // A varying text starts with its length in two bytes, and the characters follow.
        ReadText(data + 2, Read<unsigned short>(data), value);
    } else if ((var.sqltype & ~1) == SQL_LONG && var.sqlscale == 0) {
        value.kind = Kind::Integer;
        value.integer = Read<ISC_LONG>(data);
    } else if ((var.sqltype & ~1) == SQL_INT64 && var.sqlscale == 0) {
        value.kind = Kind::Integer;
        value.integer = Read<ISC_INT64>(data);
    } else {
        // Types not handled above, scaled numbers among them, raise only when a Field reads them,
        // so a row may hold such columns unread.
        value.kind = Kind::Unreadable;
    }
}

}  // namespace

std::string Field::AsString() const {
    switch (value_.kind) {
        case Kind::Null:
            return {};
        case Kind::Text:
            return value_.text;
        case Kind::Integer:
            return std::to_string(value_.integer);
        case Kind::Unreadable:
            break;
    }
    RaiseUnreadable("text");
}

// Text is not parsed: a text column holding "12" raises. Of wider integers the low 32 bits remain,
// so 4294967297 gives 1.
std::int32_t Field::AsInteger() const {
    switch (value_.kind) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
            return static_cast<std::int32_t>(value_.integer);
        case Kind::Text:
        case Kind::Unreadable:
            break;
    }
    RaiseUnreadable("an integer");
}

void Field::RaiseUnreadable(const char* as) const {
    throw Error(owner_ + ": column " + std::to_string(index_) + " cannot be read as " + as);
}

// statement_ is built from attachment_ and name_, so the class must declare those two before it.
// It uses name_ because `name` has been moved from by then.
Cursor::Cursor(Connection& connection, Transaction& transaction, std::string name)
    : attachment_(connection.Attachment()),
      transaction_(transaction),
      name_(std::move(name)),
      statement_(std::make_unique<detail::Statement>(
          attachment_, name_ + std::string(kStatementSuffix), detail::Statement::Kind::Select)) {}

Cursor::~Cursor() = default;

void Cursor::SetQuery(std::string_view text) {
    if (open_) {
        throw Error(name_ + ": Cannot change the select text of an open data set");
    }
    query_ = text;
    row_.clear();
    statement_->Release();
}

void Cursor::Open() {
    attachment_.RequireOpen();
    if (open_) {
        return;
    }
    detail::ApiHandle& transaction = transaction_.Started();
    statement_->Prepare(transaction, query_);
    // The column count is known only once the statement is prepared.
    row_.resize(statement_->Columns().Count());
    statement_->Execute(transaction);
    // Set before the first fetch, so that Close still releases the server cursor when that fetch
    // raises. If Execute raises, the cursor stays closed.
    open_ = true;
    at_end_ = false;
    // Clears what an earlier run left in row_, since an empty result decodes nothing into it.
    for (ColumnValue& value : row_) {
        value.kind = Kind::Null;
    }
    FetchRow();
}

void Cursor::Close() {
    if (open_) {
        // The state changes first, so the cursor counts as closed even if CloseCursor raises.
        open_ = false;
        at_end_ = true;
        statement_->CloseCursor();
    }
}

void Cursor::Next() {
    attachment_.RequireOpen();
    RequireActive();
    if (!at_end_) {
        FetchRow();
    }
}

void Cursor::FetchRow() {
    // At the end row_ is left alone, which keeps the last row readable.
    if (!statement_->Fetch()) {
        at_end_ = true;
        return;
    }
    for (std::size_t i = 0; i < row_.size(); ++i) {
        Decode(statement_->Columns()[i], row_[i]);
    }
}

Field Cursor::Column(int index) const {
    RequireActive();
    // The negative test precedes the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= row_.size()) {
        throw Error(name_ + ": Field index out of range: " + std::to_string(index));
    }
    return Field(name_, index, row_[static_cast<std::size_t>(index)]);
}

void Cursor::RequireActive() const {
    if (!open_) {
        throw Error(name_ + ": Cannot perform this operation on a closed dataset");
    }
}

}  // namespace db
