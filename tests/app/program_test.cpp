// The whole program in-process: start-up, window, start timer, fill pass and end, against real
// embedded Firebird databases laid out as an installation has them, with the real Qt window on
// the offscreen platform. Boxes are answered as an operator would; the window is closed through
// Qt as its close button does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "program_run.h"

namespace app_test {
namespace {

using ui_test::ModalBox;
using ui_test::ModalBoxWatcher;

TEST_F(ProgramRun, FillsEveryRowWithTheKeyCodesAndReportsDone) {
    Insert({
        {"1", "'00FF00AA11BB22CC'", "'12-3456'"},
        {"2", "'0a1b   '", "'12-34   '"},  // trailing blanks never reach the conversions
        {"3", "'FFFFFFFFFFFFFFFF'", "NULL"},
        {"4", "'7FFFFFFFFFFFFFFF'", "''"},
        {"5", "'1G'", "'ABC-DEF'"},
        {"6", "'12-3456'", "'-1-1'"},
        {"7", "'\xC0\xC1'", "'5--6'"},       // Windows-1251 bytes pass unconverted
        {"NULL", "'NOUID'", "'$FF-$FFFF'"},  // not counted, processed all the same
        // Outside the selection, but sharing inhex with a selected row: overwritten.
        {"9", "'OUTSIDE'", "'300-1'"},
        {"10", "'OUTSIDE'", "'7-7'", "5", "5"},
        // A null inhex matches nothing and stays unfilled; its update reaches the rows whose
        // inhex is the empty text.
        {"11", "NULL", "'3-3'"},
        {"12", "''", "'4-4'", "99", "99"},
    });
    const CompletedRun run = RunToTheEnd();

    EXPECT_EQ(run.exit_status, 0);
    ASSERT_EQ(run.boxes.size(), 1U);
    EXPECT_EQ(run.boxes[0].text, kDone);
    EXPECT_EQ(run.boxes[0].caption, kTitle);
    EXPECT_EQ(run.boxes[0].icon, ui::MessageIcon::None);
    EXPECT_EQ(run.boxes[0].button_count, 1);
    // Nine rows with a null id have a uid; ten are processed, and the bar stays full.
    EXPECT_EQ(run.max_at_box, 9);
    EXPECT_EQ(run.position_at_box, 9);

    // Values worked out by hand from the conversion rules. A character outside 0-9, A-F counts
    // as a digit of value -1, so k such characters in front make -(16^k - 1) / 15; a two-part
    // key a-b with b at most 65535 is a * 65536 + b.
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"1", {"71776849503134412", "789888"}},  // 0x00FF00AA11BB22CC; 12 * 65536 + 3456
        {"2", {"2587", "786466"}},               // 0x0A1B; 12 * 65536 + 34
        {"3", {"-1", "0"}},
        {"4", {"9223372036854775807", "0"}},
        {"5", {"15", "0"}},
        {"6", {"18822230", "0"}},
        {"7", {"-17", "25769803770"}},      // two letters: -1 * 16 - 1; 0x5FFFFFFFA
        {"null", {"-69891", "16777215"}},   // NOUI: -4369, then D: -4369 * 16 + 13; 0xFFFFFF
        {"9", {"-17895458", "19660801"}},   // OUTSI: -69905, then D and E; 0x12C0001
        {"10", {"-17895458", "19660801"}},  // as row 9, whose update it shares
        {"11", {"null", "null"}},
        {"12", {"0", "196611"}},  // row 11's acky: 3 * 65536 + 3
    };
    EXPECT_EQ(IdsByUid(), expected);
}

TEST_F(ProgramRun, RowsSharingAKeyTextEndWithOneIdAndTheLastProcessedCid) {
    Insert({{"1", "'AB'", "'1-1'"}, {"2", "'AB'", "'2-2'"}, {"3", "'CD'", "'3-3'"}});
    const CompletedRun run = RunToTheEnd();

    EXPECT_EQ(run.exit_status, 0);

    // Three rows were counted. The first row's committed update also fills its twin, which the
    // read-committed cursor (one row per fetch through the embedded engine) then no longer
    // delivers: fewer rows than counted, the bar stops short, and the pass ends as usual.
    ASSERT_EQ(run.boxes.size(), 1U);
    EXPECT_EQ(run.boxes[0].text, kDone);
    EXPECT_EQ(run.max_at_box, 3);
    EXPECT_EQ(run.position_at_box, 2);

    const auto rows = IdsByUid();
    EXPECT_EQ(rows.at("1").first, "171");
    EXPECT_EQ(rows.at("2"), rows.at("1"));
    EXPECT_EQ(rows.at("1").second, "65537");  // 1 * 65536 + 1: the last of the group processed
    EXPECT_EQ(rows.at("3"), std::make_pair(std::string("205"), std::string("196611")));
}

TEST_F(ProgramRun, WithNothingCountedUpdatesNothingAndStillReportsDone) {
    struct Case {
        const char* name;
        std::vector<KeyRow> rows;
    };
    const std::vector<Case> cases = {
        {"no row lacks id", {{"1", "'AB'", "'1-1'", "7", "8"}}},
        {"rows lacking id have no uid", {{"NULL", "'AB'", "'1-1'"}, {"NULL", "'CD'", "'2-2'"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Connection(DatabaseFile().string()).Execute("DELETE FROM fb_key");
        Insert(c.rows);
        const auto before = IdsByUid();
        const CompletedRun run = RunToTheEnd();

        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.max_at_box, 100);  // untouched
        EXPECT_EQ(run.position_at_box, 0);
        ASSERT_EQ(run.boxes.size(), 1U);
        EXPECT_EQ(run.boxes[0].text, kDone);
        EXPECT_EQ(IdsByUid(), before);
    }
}

TEST_F(ProgramRun, AFailingRowStopsThePassAndTheNextStartFinishesTheJob) {
    Insert({{"1", "'01'", "'1-1'"},
            {"2", "'02'", "'2-2'"},
            {"3", "'03'", "'3-3'"},
            {"4", "'04'", "'4-4'"},
            {"5", "'05'", "'5-5'"}});
    test_support::Connection other(DatabaseFile().string());
    other.ExecuteHeld("UPDATE fb_key SET acky = acky WHERE uid = 3");  // holds the row's lock

    // Each run has its own box watcher: a watcher left from an earlier run would answer the
    // later run's boxes too.
    std::vector<ModalBox> boxes_seen;
    int position_at_error = -1;
    {
        QElapsedTimer since_error;
        ModalBoxWatcher boxes([&](const ModalBox&) {
            position_at_error = ProgressProperty("position");
            since_error.start();
        });
        // The window stays open after the error, and nothing starts the pass again meanwhile.
        CloseWhen close([&] { return AfterTheFinalBox(boxes) && since_error.elapsed() > 1500; });

        EXPECT_EQ(RunProgram(), 0);
        boxes_seen = boxes.Boxes();
    }

    ASSERT_EQ(boxes_seen.size(), 1U);
    const ModalBox& error = boxes_seen[0];
    EXPECT_EQ(error.caption, kTitle);
    EXPECT_EQ(error.icon, ui::MessageIcon::Error);
    EXPECT_EQ(error.text.rfind("Form1.pFIBQuery13:\r\n", 0), 0U) << error.text;
    EXPECT_NE(error.text.find("update conflicts with concurrent update"), std::string::npos)
        << error.text;
    EXPECT_EQ(position_at_error, 2);
    const auto after_failure = IdsByUid();
    EXPECT_EQ(after_failure.at("1"), std::make_pair(std::string("1"), std::string("65537")));
    EXPECT_EQ(after_failure.at("2"), std::make_pair(std::string("2"), std::string("131074")));
    for (const char* uid : {"3", "4", "5"}) {
        EXPECT_EQ(after_failure.at(uid).first, "null") << uid;
    }

    other.Rollback();
    const CompletedRun second = RunToTheEnd();
    EXPECT_EQ(second.exit_status, 0);
    ASSERT_EQ(second.boxes.size(), 1U);
    EXPECT_EQ(second.boxes[0].text, kDone);
    EXPECT_EQ(NullIdCount(), "0");
    EXPECT_EQ(IdsByUid().at("1"), after_failure.at("1"));
}

TEST_F(ProgramRun, TheShownWindowArmsTheStartTimerForOneSecondAndThePassWaitsForItsTick) {
    Insert({{"1", "'01'", "'1-1'"}});
    AtTheFirstShowing showing;
    qint64 shown_to_box = -1;
    bool timer_active_at_box = true;
    ModalBoxWatcher boxes([&](const ModalBox&) {
        shown_to_box = showing.since.isValid() ? showing.since.elapsed() : -1;
        const QTimer* timer = StartTimer();
        timer_active_at_box = timer == nullptr || timer->isActive();
    });
    CloseWhen close([&] { return AfterTheFinalBox(boxes); });

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_TRUE(showing.seen);
    EXPECT_EQ(showing.caption, QString::fromUtf8("Ворталон - Trelvik_3"));
    EXPECT_EQ(showing.size, QSize(420, 160));
    // The bar along the whole bottom edge.
    const QRect bar = showing.progress_bounds;
    EXPECT_EQ(bar, QRect(0, 143, 420, 17)) << "the bar is " << bar.width() << "x" << bar.height()
                                           << " at " << bar.x() << "," << bar.y();
    const auto png = assets::IconPng();
    EXPECT_EQ(showing.icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG")
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_TRUE(showing.timer_active);
    EXPECT_EQ(showing.timer_interval, 1000);
    EXPECT_GT(showing.until_tick, 0);
    EXPECT_EQ(showing.progress_max, 100);

    ASSERT_EQ(boxes.Boxes().size(), 1U);
    EXPECT_EQ(boxes.Boxes()[0].text, kDone);
    // The pass came on the tick, never before it, and with the timer disarmed.
    EXPECT_GE(shown_to_box, showing.until_tick);
    EXPECT_FALSE(timer_active_at_box);
    EXPECT_EQ(NullIdCount(), "0");
}

TEST_F(ProgramRun, ClosingBeforeTheFirstTickEndsWithoutAPass) {
    Insert({{"1", "'01'", "'1-1'"}});
    ModalBoxWatcher boxes;
    CloseWhen close([] { return true; });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(NullIdCount(), "1");
}

TEST_F(ProgramRun, ClosingDuringThePassLetsItFinishWithoutWaitingForTheOperator) {
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back("'" + std::to_string(i) + "'");
    }
    std::vector<KeyRow> rows;
    for (const std::string& key : keys) {
        rows.push_back({"1", key.c_str(), "'1-1'"});
    }
    Insert(rows);
    ModalBoxWatcher boxes;
    CloseWhen close([] { return ProgressProperty("position") >= 1; });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(boxes.Boxes().empty());  // the final box did not wait for anyone
    EXPECT_EQ(NullIdCount(), "0");
}

TEST_F(ProgramRun, AnticipatedStartUpFailuresEndTheProgramWithoutAPass) {
    Insert({{"1", "'01'", "'1-1'"}});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no settings file", [&] { std::filesystem::remove(dir_ / "settings.ini"); },
         "Файл настроек не найден. Приложение будет закрыто."},
        {"no client library",
         [&] {
             WriteSettings("[main]\r\n");
             std::filesystem::remove(dir_ / "libfbclient.so.2");
             client_library_for_the_loader_ = "libvortalon-test-no-such-library.so.2";
         },
         "Библиотека libfbclient.so.2 не найдена. Приложение будет закрыто."},
        {"no database in the configured directory",
         [&] {
             std::filesystem::create_symlink(test_support::kSystemClientLibrary,
                                             dir_ / "libfbclient.so.2");
             client_library_for_the_loader_ = "libfbclient.so.2";
             WriteSettings("[main]\r\nDB_path=" + (dir_ / "elsewhere").string() + "\r\n");
         },
         "Невозможно соединиться с базой данных. Приложение будет закрыто."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The box comes up while the window is created: not shown yet, its start timer not armed.
        bool shown_at_box = true;
        bool timer_armed_at_box = true;
        ModalBoxWatcher boxes([&](const ModalBox&) {
            shown_at_box = MainWindow() != nullptr;
            const QTimer* timer = StartTimer();
            timer_armed_at_box = timer == nullptr || timer->isActive();
        });
        CloseWhen guard([] { return false; });

        EXPECT_EQ(RunProgram(), 0);

        EXPECT_FALSE(shown_at_box);
        EXPECT_FALSE(timer_armed_at_box);
        ASSERT_EQ(boxes.Boxes().size(), 1U);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Ошибка");
        EXPECT_EQ(boxes.Boxes()[0].icon, ui::MessageIcon::Error);
        EXPECT_EQ(boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(NullIdCount(), "1");
    }
}

TEST_F(ProgramRun, AnUncaughtStartUpErrorLeavesTheWindowOpenAndThePassFailsWithoutAConnection) {
    Insert({{"1", "'01'", "'1-1'"}});
    RegisterInstance(DWordValue(1));
    ModalBoxWatcher boxes;
    CloseWhen close([&] { return boxes.Boxes().size() == 2 && AfterTheFinalBox(boxes); });

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(boxes.Boxes().size(), 2U);
    EXPECT_EQ(boxes.Boxes()[0].caption, kTitle);
    EXPECT_EQ(boxes.Boxes()[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(boxes.Boxes()[0].text, "Invalid data type for 'DefaultInstance'");
    EXPECT_EQ(boxes.Boxes()[1].caption, kTitle);
    EXPECT_EQ(boxes.Boxes()[1].icon, ui::MessageIcon::Error);
    EXPECT_EQ(boxes.Boxes()[1].text,
              "Form1.pFIBDatabase12: Cannot perform operation -- DB is not open.");
    EXPECT_EQ(NullIdCount(), "1");
}

}  // namespace
}  // namespace app_test
