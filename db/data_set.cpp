/*
 * Runs one select statement and turns each fetched row into plain column values. Open readies the
 * transaction and the statement, executes it and fetches the first row; Next fetches the later
 * ones. Both go through FetchRow, which decodes the statement's column buffers into row_, and
 * Fields hands out single columns from there. open_ and eof_ carry the cursor's state between
 * calls.
 */
#include "db/data_set.h"

#include <cstring>
#include <utility>

#include "db/connection.h"
#include "db/detail/statement.h"
#include "db/error.h"
#include "db/transaction.h"

namespace db {
namespace {

using Kind = detail::ColumnValue::Kind;

template <typename T>
T Read(const char* data) {
    // Copied byte by byte because the column buffer need not be aligned for T.
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void ReadText(const char* data, std::size_t length, detail::ColumnValue& value) {
    std::string_view text(data, length);
    // The zero byte is cut first, then the spaces before it: "AB  \0x" becomes "AB". Text of
    // spaces alone becomes empty, since npos + 1 is 0.
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    value.kind = Kind::Text;
    value.text.assign(text);
}

void Decode(const XSQLVAR& var, detail::ColumnValue& value) {
    const char* data = var.sqldata;
    // The low bit of sqltype marks a nullable column; only then is the indicator read, and a
    // negative one means null.
    if ((var.sqltype & 1) != 0 && *var.sqlind < 0) {
        value.kind = Kind::Null;
    } else if ((var.sqltype & ~1) == SQL_TEXT) {
        ReadText(data, static_cast<std::size_t>(var.sqllen), value);
    } else if ((var.sqltype & ~1) == SQL_VARYING) {
        // A varying column starts with its two-byte length; the text follows it.
        ReadText(data + 2, Read<unsigned short>(data), value);
    } else if ((var.sqltype & ~1) == SQL_LONG && var.sqlscale == 0) {
        value.kind = Kind::Integer;
        value.integer = Read<ISC_LONG>(data);
    } else if ((var.sqltype & ~1) == SQL_INT64 && var.sqlscale == 0) {
        value.kind = Kind::Integer;
        value.integer = Read<ISC_INT64>(data);
    } else {
        // Scaled numbers land here too: 12.34 held as 1234 with scale -2 must not pass for the
        // integer 1234.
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

std::int32_t Field::AsInteger() const {
    switch (value_.kind) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
            // Keeps the low 32 bits: 4294967297 gives 1.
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

// The statement's name is built from name_, as the parameter has been moved from by then.
DataSet::DataSet(Database& database, Transaction& transaction, std::string name)
    : attachment_(database.Attachment()),
      transaction_(transaction),
      name_(std::move(name)),
      statement_(std::make_unique<detail::Statement>(attachment_, name_ + ".SelectQuery")) {}

// Defined here, where detail::Statement is a complete type, as unique_ptr needs to delete it.
DataSet::~DataSet() = default;

void DataSet::SetSelectSQL(std::string_view text) {
    if (open_) {
        throw Error(name_ + ": Cannot change the select text of an open data set");
    }
    select_sql_ = text;
    row_.clear();
    statement_->Release();
}

void DataSet::Open() {
    attachment_.RequireOpen();
    if (open_) {
        return;
    }
    if (!transaction_.Active()) {
        transaction_.StartTransaction();
    }
    // A reopened data set skips this and keeps both the prepared statement and the size of row_.
    if (!statement_->Prepared()) {
        statement_->PrepareCursor(transaction_.Handle(), select_sql_);
        row_.resize(statement_->Columns().Count());
    }
    statement_->Execute(transaction_.Handle());
    // Set after Execute, so a failed execution leaves the data set closed, but before the fetch,
    // so Close still releases the cursor if that raises.
    open_ = true;
    eof_ = false;
    // Without this, an empty result would still show the values of the previous run.
    for (detail::ColumnValue& value : row_) {
        value.kind = Kind::Null;
    }
    FetchRow();
}

void DataSet::Close() {
    if (open_) {
        // The state changes first, so the data set counts as closed even if closing the cursor
        // raises.
        open_ = false;
        eof_ = true;
        statement_->CloseCursor();
    }
}

void DataSet::Next() {
    attachment_.RequireOpen();
    RequireActive();
    if (!eof_) {
        FetchRow();
    }
}

void DataSet::FetchRow() {
    if (!statement_->Fetch()) {
        eof_ = true;
        return;
    }
    for (std::size_t i = 0; i < row_.size(); ++i) {
        Decode(statement_->Columns()[i], row_[i]);
    }
}

Field DataSet::Fields(int index) const {
    RequireActive();
    if (index < 0 || index >= FieldCount()) {
        throw Error(name_ + ": Field index out of range: " + std::to_string(index));
    }
    return Field(name_, index, row_[static_cast<std::size_t>(index)]);
}

void DataSet::RequireActive() const {
    if (!open_) {
        throw Error(name_ + ": Cannot perform this operation on a closed dataset");
    }
}

}  // namespace db
