// What the database layer's tests share: a key database in a temporary folder, the program's
// database objects opened on it, and checks through a separate attachment.
#pragma once

#include <gtest/gtest.h>
#include <ibase.h>

#include <memory>
#include <string>
#include <vector>

#include "db/database.h"
#include "support/database_objects.h"
#include "support/firebird_fixtures.h"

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

// The status vector's first engine error code.
inline std::intptr_t EngineCode(const db::Error& error) {
    return error.status().size() > 2 ? error.status()[1] : 0;
}

// The engine error codes and the text arguments of a server error's status vector, in order.
struct StatusParts {
    std::vector<std::intptr_t> codes;
    std::vector<std::string> texts;
};

inline StatusParts PartsOf(const db::Error& error) {
    StatusParts parts;
    const std::vector<std::intptr_t>& status = error.status();
    for (std::size_t at = 0; at < status.size() && status[at] != isc_arg_end;) {
        if (status[at] == isc_arg_gds) {
            parts.codes.push_back(status[at + 1]);
        } else if (status[at] == isc_arg_string) {
            parts.texts.emplace_back(reinterpret_cast<const char*>(status[at + 1]));
        }
        at += status[at] == isc_arg_cstring ? 3u : 2u;
    }
    return parts;
}

// Counts seen from `check`, about every other user attachment.
inline std::string OtherAttachments(test_support::Connection& check) {
    return check
        .Scalar(
            "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
            "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
        .value_or("null");
}

// How many rows of a monitoring table (MON$TRANSACTIONS, MON$STATEMENTS) belong to other user
// attachments.
inline std::string OthersIn(test_support::Connection& check, const std::string& table) {
    return check
        .Scalar("SELECT COUNT(*) FROM " + table +
                " x JOIN MON$ATTACHMENTS a ON a.MON$ATTACHMENT_ID = x.MON$ATTACHMENT_ID "
                "WHERE a.MON$SYSTEM_FLAG = 0 AND a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
        .value_or("null");
}

inline std::string OtherTransactions(test_support::Connection& check) {
    return OthersIn(check, "MON$TRANSACTIONS");
}

inline std::string OtherStatements(test_support::Connection& check) {
    return OthersIn(check, "MON$STATEMENTS");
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
