#include "db/data_set.h"

#include <cstring>
#include <utility>

#include "db/client_api.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace db {
namespace {

template <typename T>
T Read(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

std::string TextValue(const char* data, std::size_t length) {
    std::string_view text(data, length);
    text = text.substr(0, text.find('\0'));
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view()
                                                      : text.substr(0, last + 1));
}

detail::ColumnValue IntegerValue(std::int64_t integer, short scale) {
    detail::ColumnValue value;
    value.kind = detail::ColumnValue::Kind::Integer;
    value.integer = integer;
    value.scale = scale;
    return value;
}

detail::ColumnValue RealValue(double real) {
    detail::ColumnValue value;
    value.kind = detail::ColumnValue::Kind::Real;
    value.real = real;
    return value;
}

detail::ColumnValue Decode(const XSQLVAR& var) {
    detail::ColumnValue value;
    const int type = var.sqltype & ~1;
    if ((var.sqltype & 1) != 0 && *var.sqlind < 0) {
        return value;
    }
    const char* data = var.sqldata;
    switch (type) {
        case SQL_TEXT:
            value.kind = detail::ColumnValue::Kind::Text;
            value.text = TextValue(data, static_cast<std::size_t>(var.sqllen));
            return value;
        case SQL_VARYING:
            value.kind = detail::ColumnValue::Kind::Text;
            value.text = TextValue(data + 2, Read<unsigned short>(data));
            return value;
        case SQL_SHORT:
            return IntegerValue(Read<short>(data), var.sqlscale);
        case SQL_LONG:
            return IntegerValue(Read<ISC_LONG>(data), var.sqlscale);
        case SQL_INT64:
            return IntegerValue(Read<ISC_INT64>(data), var.sqlscale);
        case SQL_FLOAT:
            return RealValue(Read<float>(data));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return RealValue(Read<double>(data));
        default:
            value.kind = detail::ColumnValue::Kind::Other;
            value.sql_type = type;
            return value;
    }
}

}  // namespace

DataSet::DataSet(Database& database, Transaction& transaction, std::string name)
    : database_(database),
      transaction_(transaction),
      name_(std::move(name)),
      statement_(std::make_unique<detail::Statement>(database, name_ + ".SelectQuery")) {}

DataSet::~DataSet() = default;

void DataSet::SetSelectSQL(std::string_view text) {
    if (open_) {
        throw Error(name_ + ": Cannot change the select text of an open data set");
    }
    column_count_ = 0;
    select_sql_ = text;
    statement_->Release();
}

void DataSet::Open() {
    database_.RequireOpen();
    if (open_) {
        return;
    }
    if (!transaction_.Active()) {
        transaction_.StartTransaction();
    }
    if (!statement_->Prepared()) {
        statement_->Prepare(transaction_, select_sql_);
        column_count_ = static_cast<int>(statement_->Columns().Count());
    }
    statement_->Execute(transaction_);
    open_ = true;
    eof_ = false;
    row_.clear();
    FetchRow();
}

void DataSet::Close() {
    if (!open_) {
        return;
    }
    open_ = false;
    eof_ = true;
    row_.clear();
    statement_->CloseCursor();
}

void DataSet::Next() {
    RequireOpen();
    if (!eof_) {
        FetchRow();
    }
}

void DataSet::FetchRow() {
    if (!statement_->Fetch()) {
        eof_ = true;
        return;
    }
    detail::SqlArea& columns = statement_->Columns();
    row_.resize(columns.Count());
    for (std::size_t i = 0; i < columns.Count(); ++i) {
        row_[i] = Decode(columns.Var(i));
    }
}

Field DataSet::Fields(int index) const {
    if (!open_) {
        throw Error(name_ + ": Cannot perform this operation on a closed dataset");
    }
    if (index < 0 || index >= column_count_) {
        throw Error(name_ + ": Field index out of range: " + std::to_string(index));
    }
    detail::ColumnValue value;
    if (!row_.empty()) {
        value = row_[static_cast<std::size_t>(index)];
    }
    return Field(name_, index, std::move(value));
}

void DataSet::RequireOpen() const {
    database_.RequireOpen();
    if (!open_) {
        throw Error(name_ + ": Cannot perform this operation on a closed dataset");
    }
}

}  // namespace db
