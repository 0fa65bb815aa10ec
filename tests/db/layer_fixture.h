// What the database layer's tests share: a key database in a temporary folder, the six
// components connected to it, and checks through a separate attachment.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/database.h"
#include "support/firebird_fixtures.h"
#include "support/layer_connection.h"

namespace db_test {

inline const std::string kNotOpen =
    "Form1.pFIBDatabase12: Cannot perform operation -- DB is not open.";

// Runs `action` and returns the db::Error it raises.
template <typename Action>
db::Error ErrorOf(Action action) {
    try {
        action();
    } catch (const db::Error& error) {
        return error;
    }
    ADD_FAILURE() << "no db::Error raised";
    return db::Error("");
}

// Counts seen from `check`, about every other user attachment.
inline std::string OtherAttachments(test_support::Connection& check) {
    return check
        .Scalar(
            "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
            "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
        .value_or("null");
}

inline std::string OtherStatements(test_support::Connection& check) {
    return check
        .Scalar(
            "SELECT COUNT(*) FROM MON$STATEMENTS s JOIN MON$ATTACHMENTS a "
            "ON a.MON$ATTACHMENT_ID = s.MON$ATTACHMENT_ID WHERE a.MON$SYSTEM_FLAG = 0 "
            "AND a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
        .value_or("null");
}

// A key database of the given dialect, opened through the embedded engine.
class KeyDatabase : public ::testing::Test {
  protected:
    explicit KeyDatabase(int dialect = 3) { test_support::CreateKeyDatabase(file_, dialect); }

    std::string Name() const { return file_.string(); }
    test_support::Connection& Check() {
        if (!check_) {
            check_ = std::make_unique<test_support::Connection>(Name());
        }
        return *check_;
    }

    test_support::TempDir dir_;
    std::filesystem::path file_ = dir_ / "CBASE.FDB";
    std::unique_ptr<test_support::Connection> check_;
};

}  // namespace db_test
