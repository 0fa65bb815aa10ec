// The fill pass on real embedded databases, without a window: what it writes, what it tells its
// progress and when, and where a failure leaves it.

#include "app/fill_pass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/error.h"
#include "support/database_objects.h"
#include "support/firebird_fixtures.h"
#include "support/temp_dir.h"

namespace {

using test_support::Row;

// Records what the pass tells, and runs a check of the test's after every row. With
// `stop_after`, it asks the pass to stop once that many rows are done.
class RecordedProgress final : public app::FillProgress {
  public:
    explicit RecordedProgress(std::function<void()> after_row = {}, int stop_after = -1)
        : after_row_(std::move(after_row)), stop_after_(stop_after) {}

    void RowsCounted(int counted_rows) override {
        events.push_back("start " + std::to_string(counted_rows));
    }
    void RowDone() override {
        events.push_back("row");
        if (after_row_) {
            after_row_();
        }
    }

    bool StopRequested() override {
        events.push_back("stop?");
        return ++rows_done_ == stop_after_;
    }

    std::vector<std::string> events;

  private:
    std::function<void()> after_row_;
    int stop_after_;
    int rows_done_ = 0;
};

class FillPass : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::CreateKeyDatabase(file_);
        objects_.Open(file_.string());
    }

    void Insert(const std::string& values) const {
        Check().Execute("INSERT INTO fb_key (uid, id, cid, inhex, acky) VALUES " + values);
    }

    test_support::Connection Check() const { return test_support::Connection(file_.string()); }

    // Rows without a uid come first.
    std::vector<Row> IdsByUid() const {
        return Check().Query("SELECT uid, id, cid FROM fb_key ORDER BY uid");
    }

    test_support::TempDir dir_;
    std::filesystem::path file_ = dir_ / "CBASE.FDB";
    test_support::DatabaseObjects objects_;
};

TEST_F(FillPass, TellsTheCountThenEachCommittedRowAndFillsIdAndCid) {
    Insert("(1, NULL, NULL, '0A1B', '12-3456')");
    Insert("(2, NULL, NULL, 'FFFFFFFFFFFFFFFF', NULL)");
    Insert("(NULL, NULL, NULL, '1G', '255-65535')");  // not counted, filled all the same
    Insert("(4, 7, 8, 'DONE', '1-1')");               // has an id: left alone
    std::vector<std::string> null_ids_at_each_row;
    RecordedProgress progress([&] {
        null_ids_at_each_row.push_back(
            Check().Scalar("SELECT count(*) FROM fb_key WHERE id IS NULL").value_or("null"));
    });

    app::FillKeyTable(objects_.rows, objects_.update, progress);

    EXPECT_EQ(progress.events, (std::vector<std::string>{"start 2", "row", "stop?", "row", "stop?",
                                                         "row", "stop?"}));
    // Each row is committed before the pass tells of it.
    EXPECT_EQ(null_ids_at_each_row, (std::vector<std::string>{"2", "1", "0"}));
    // 0A1B is 2587; 12-3456 joins 0C and 0D80 into 0C0D80, 789888; sixteen F are -1; 1G reads
    // the G as a digit of value -1, 1 * 16 - 1 = 15; 255-65535 joins FF and FFFF, 16777215.
    EXPECT_EQ(IdsByUid(), (std::vector<Row>{{std::nullopt, "15", "16777215"},
                                            {"1", "2587", "789888"},
                                            {"2", "-1", "0"},
                                            {"4", "7", "8"}}));
}

TEST_F(FillPass, WithNothingCountedTellsNothingAndWritesNothing) {
    Insert("(1, 5, 6, 'AB', '1-1')");
    Insert("(NULL, NULL, NULL, 'CD', '2-2')");  // lacks id, but has no uid to count
    RecordedProgress progress;

    app::FillKeyTable(objects_.rows, objects_.update, progress);

    EXPECT_TRUE(progress.events.empty());
    EXPECT_EQ(IdsByUid(),
              (std::vector<Row>{{std::nullopt, std::nullopt, std::nullopt}, {"1", "5", "6"}}));
}

// As an end signal asks: the row in hand is committed, the pass reads no further row, and what
// is left keeps its null id for a later pass.
TEST_F(FillPass, AStopRequestEndsThePassAfterTheRowInHand) {
    for (const char* row : {"(1, NULL, NULL, '01', '1-1')", "(2, NULL, NULL, '02', '2-2')",
                            "(3, NULL, NULL, '03', '3-3')", "(4, NULL, NULL, '04', '4-4')"}) {
        Insert(row);
    }
    RecordedProgress progress({}, 2);

    app::FillKeyTable(objects_.rows, objects_.update, progress);

    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"start 4", "row", "stop?", "row", "stop?"}));
    EXPECT_EQ(Check().Scalar("SELECT count(*) FROM fb_key WHERE id IS NULL AND cid IS NULL"), "2");

    // The stopped pass left nothing open: the next one takes up the rest.
    RecordedProgress next;
    app::FillKeyTable(objects_.rows, objects_.update, next);
    EXPECT_EQ(next.events, (std::vector<std::string>{"start 2", "row", "stop?", "row", "stop?"}));
    EXPECT_EQ(IdsByUid(), (std::vector<Row>{{"1", "1", "65537"},
                                            {"2", "2", "131074"},
                                            {"3", "3", "196611"},
                                            {"4", "4", "262148"}}));
}

// A table whose inhex is a number: a row whose inhex is null reads as the empty text, which the
// update sends as null, matching no row. The pass goes on past it instead of stopping at a
// conversion error.
TEST_F(FillPass, ANullNumericInhexMatchesNoRowAndThePassGoesOn) {
    Check().Execute("ALTER TABLE fb_key DROP inhex");
    Check().Execute("ALTER TABLE fb_key ADD inhex BIGINT");
    Insert("(1, NULL, NULL, NULL, '1-1')");
    Insert("(2, NULL, NULL, 16, '2-2')");
    RecordedProgress progress;

    app::FillKeyTable(objects_.rows, objects_.update, progress);

    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"start 2", "row", "stop?", "row", "stop?"}));
    // "16" read as hexadecimal is 22.
    EXPECT_EQ(IdsByUid(),
              (std::vector<Row>{{"1", std::nullopt, std::nullopt}, {"2", "22", "131074"}}));
}

TEST_F(FillPass, AFailingRowStopsThePassWithTheRowsBeforeItCommitted) {
    Insert("(1, NULL, NULL, '01', '1-1')");
    Insert("(2, NULL, NULL, '02', '2-2')");
    Insert("(3, NULL, NULL, '03', '3-3')");
    test_support::Connection other(file_.string());
    other.ExecuteHeld("UPDATE fb_key SET acky = acky WHERE uid = 2");  // holds the row's lock
    RecordedProgress progress;

    try {
        app::FillKeyTable(objects_.rows, objects_.update, progress);
        FAIL() << "no error raised";
    } catch (const db::Error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Form1.pFIBQuery13:\r\n", 0), 0U) << error.what();
    }

    EXPECT_EQ(progress.events, (std::vector<std::string>{"start 3", "row", "stop?"}));
    other.Rollback();
    EXPECT_EQ(IdsByUid(), (std::vector<Row>{{"1", "1", "65537"},
                                            {"2", std::nullopt, std::nullopt},
                                            {"3", std::nullopt, std::nullopt}}));
}

}  // namespace
