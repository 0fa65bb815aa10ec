// The whole program against a database on the Firebird server, named in DB_path as
// host/port:folder: a run that completes, and one whose network connection is lost mid-pass.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"
#include "support/loopback_relay.h"

namespace app_test {
namespace {

using ui_test::ModalBox;
using ui_test::ModalBoxWatcher;

// An installation whose settings.ini names the database folder on the server, with SYSDBA's
// password; the test's own checks go to the same database through the server.
class ProgramOnServer : public ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        test_support::RequireServer(server_);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        check_database_ = server_.DatabaseName(DatabaseFile());
        check_password_ = server_.password;
    }

    // settings.ini with DB_path naming the database folder at host/port, and the password.
    std::string SettingsFor(const std::string& host, int port) const {
        return "[main]\r\nDB_path=" + host + "/" + std::to_string(port) + ":" +
               (dir_ / "DB").string() + "\r\nDB_pass=" + server_.password + "\r\n";
    }

    // The attachments to the database other than the asking one that came over the network.
    std::string RemoteAttachmentsOfOthers() const {
        test_support::Connection check(check_database_, check_password_);
        return check
            .Scalar(
                "SELECT count(*) FROM mon$attachments WHERE mon$attachment_id <> "
                "current_connection AND mon$remote_protocol IS NOT NULL")
            .value_or("null");
    }

    test_support::Server server_;
};

TEST_F(ProgramOnServer, OpensTheDatabaseThatDbPathNamesAndLeavesTheSettingAsWritten) {
    Insert({{"1", "'0A1B'", "'12-3456'"}, {"2", "'FF'", "'1-1'"}});
    const std::string settings = SettingsFor(server_.host, server_.port);
    WriteSettings(settings);

    std::string remote_at_box;
    ModalBoxWatcher boxes([&](const ModalBox&) { remote_at_box = RemoteAttachmentsOfOthers(); });
    CloseWhen close([&] { return AfterTheFinalBox(boxes); });
    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(boxes.Boxes().size(), 1U);
    EXPECT_EQ(boxes.Boxes()[0].text, kDone);
    EXPECT_EQ(remote_at_box, "1");  // the program's own attachment, through the server
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"1", {"2587", "789888"}},  // 0x0A1B; 12 * 65536 + 3456
        {"2", {"255", "65537"}},    // 0xFF; 1 * 65536 + 1
    };
    EXPECT_EQ(IdsByUid(), expected);
    EXPECT_EQ(SettingsBytes(), settings);
}

TEST_F(ProgramOnServer, ALostConnectionMidPassIsReportedAndTheCommittedRowsStay) {
    // Row i: uid i, inhex i in hexadecimal and acky "i-i", so id i and cid i * 65536 + i.
    constexpr int kRows = 60;
    std::vector<std::vector<std::string>> literals;
    for (int i = 1; i <= kRows; ++i) {
        char inhex[8];
        std::snprintf(inhex, sizeof inhex, "'%02X'", i);
        literals.push_back(
            {std::to_string(i), inhex, "'" + std::to_string(i) + "-" + std::to_string(i) + "'"});
    }
    std::vector<KeyRow> rows;
    for (const auto& row : literals) {
        rows.push_back({row[0].c_str(), row[1].c_str(), row[2].c_str()});
    }
    Insert(rows);
    test_support::LoopbackRelay relay(server_.host, server_.port);
    const std::string settings = SettingsFor("127.0.0.1", relay.port());
    WriteSettings(settings);

    int position_at_cut = -1;
    int position_at_box = -1;
    ModalBoxWatcher boxes([&](const ModalBox&) { position_at_box = ProgressProperty("position"); });
    OnceWhen cut([] { return ProgressProperty("position") >= 5; },
                 [&] {
                     position_at_cut = ProgressProperty("position");
                     relay.Cut();
                 });
    CloseWhen close([&] { return AfterTheFinalBox(boxes); });

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(boxes.Boxes().size(), 1U);
    const ModalBox& error = boxes.Boxes()[0];
    EXPECT_EQ(error.caption, kTitle);
    EXPECT_EQ(error.icon, ui::MessageIcon::Error);
    EXPECT_EQ(error.button_count, 1);
    // The first request after the cut is the next row's transaction start, since the cursor's
    // rows came in one batch. The text: its sender, the client library's text for the SQL code,
    // and the client library's line for the loss, which names the direction that noticed it.
    const std::string start =
        "Form1.pFIBTransaction2:\r\nUnsuccessful execution caused by a system error that "
        "precludes successful execution of subsequent statements.";
    ASSERT_EQ(error.text.substr(0, start.size()), start) << error.text;
    const std::string loss = error.text.substr(start.size());
    EXPECT_TRUE(loss == "Error writing data to the connection.\r\n" ||
                loss == "Error reading data from the connection.\r\n")
        << loss;
    ASSERT_GE(position_at_cut, 5);
    EXPECT_EQ(position_at_box, position_at_cut);

    // The rows done before the loss (the first ones inserted: the selection delivers them in
    // that order) are committed, the others untouched.
    std::map<std::string, std::pair<std::string, std::string>> expected;
    for (int i = 1; i <= kRows; ++i) {
        expected[std::to_string(i)] =
            i <= position_at_cut ? std::make_pair(std::to_string(i), std::to_string(i * 65536 + i))
                                 : std::make_pair(std::string("null"), std::string("null"));
    }
    EXPECT_EQ(IdsByUid(), expected);
    EXPECT_EQ(SettingsBytes(), settings);
}

}  // namespace
}  // namespace app_test
