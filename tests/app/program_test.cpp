// The whole program in-process: start-up, window, start timer, fill pass and end, against real
// embedded Firebird databases laid out as an installation has them, with the real Qt window on
// the offscreen platform. Boxes are answered as an operator would; the window is closed through
// Qt as its close button does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/identity.h"
#include "app/run_program.h"
#include "assets/pictures.h"
#include "fake_registry.h"
#include "keys/key_codes.h"
#include "modal_box_watcher.h"
#include "support/firebird_fixtures.h"
#include "support/temp_dir.h"
#include "ui/desktop_application.h"

namespace {

using namespace std::chrono_literals;
using ui_test::ModalBox;
using ui_test::ModalBoxWatcher;

constexpr const char* kTitle = "Ворталон - SQL";
constexpr const char* kDone = "Выполнено!";

// The main window while it exists, shown or not.
QWidget* CreatedMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "MainWindow") {
            return widget;
        }
    }
    return nullptr;
}

// The main window while it is shown.
QWidget* MainWindow() {
    QWidget* window = CreatedMainWindow();
    return window != nullptr && window->isVisible() ? window : nullptr;
}

int ProgressProperty(const char* name) {
    QWidget* window = MainWindow();
    QWidget* bar = window ? window->findChild<QWidget*>("Progress") : nullptr;
    return bar ? bar->property(name).toInt() : -1;
}

// The Qt timer behind the main window's start timer; null while there is no main window.
const QTimer* StartTimer() {
    QWidget* window = CreatedMainWindow();
    return window ? window->findChild<QTimer*>("StartTimer") : nullptr;
}

// The main window as it stood when it was first shown: caught in its show event, which comes
// after the show handler has run and before the message loop can deliver anything else.
class AtTheFirstShowing final : public QObject {
  public:
    AtTheFirstShowing() { QApplication::instance()->installEventFilter(this); }

    bool seen = false;
    QString caption;
    QSize size;
    QImage icon;
    bool timer_active = false;
    int timer_interval = -1;
    int until_tick = -1;    // milliseconds left until the start timer's first tick
    int progress_max = -1;  // 100 until the pass sets it
    QElapsedTimer since;    // started at the showing

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (seen || event->type() != QEvent::Show || watched->objectName() != "MainWindow") {
            return false;
        }
        seen = true;
        since.start();
        const auto* window = static_cast<QWidget*>(watched);
        caption = window->windowTitle();
        size = window->size();
        icon = window->windowIcon().pixmap(32, 32).toImage();
        if (const auto* timer = window->findChild<QTimer*>("StartTimer")) {
            timer_active = timer->isActive();
            timer_interval = timer->interval();
            until_tick = timer->remainingTime();
        }
        if (const auto* bar = window->findChild<QWidget*>("Progress")) {
            progress_max = bar->property("max").toInt();
        }
        return false;
    }
};

// Closes the main window, as its close button does, as soon as `when` holds. It checks from a
// Qt timer, so it also acts inside the fill pass, which lets messages through after every row.
class CloseWhen {
  public:
    explicit CloseWhen(std::function<bool()> when) : when_(std::move(when)) {
        QObject::connect(&poller_, &QTimer::timeout, [this] {
            QWidget* window = MainWindow();
            if (window != nullptr && !closed_ && when_()) {
                closed_ = true;
                window->close();
            }
        });
        poller_.start(1);
    }

  private:
    std::function<bool()> when_;
    bool closed_ = false;
    QTimer poller_;
};

// The window closed by the operator once the final box has been answered.
bool AfterTheFinalBox(const ModalBoxWatcher& boxes) {
    return !boxes.Boxes().empty() && QApplication::activeModalWidget() == nullptr;
}

struct KeyRow {
    const char* uid;  // SQL literals, NULL included
    const char* inhex;
    const char* acky;
    const char* id = "NULL";
    const char* cid = "NULL";
};

// A program directory as an installation has it: settings.ini, the client library beside the
// program, DB/CBASE.FDB with fb_key, and no Firebird entry in the registry.
class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteSettings("[main]\r\n");
        std::filesystem::create_symlink(test_support::kSystemClientLibrary,
                                        dir_ / "libfbclient.so.2");
        std::filesystem::create_directory(dir_ / "DB");
        test_support::CreateKeyDatabase(DatabaseFile());
    }

    std::filesystem::path DatabaseFile() const { return dir_ / "DB" / "CBASE.FDB"; }

    void WriteSettings(const std::string& text) const {
        std::ofstream(dir_ / "settings.ini", std::ios::binary) << text;
    }

    void RegisterInstance(platform::RegistryValue value) {
        registry_.SetValue(app_test::kFirebirdInstancesKey, "DefaultInstance", std::move(value));
    }

    void Insert(const std::vector<KeyRow>& rows) const {
        test_support::Connection check(DatabaseFile().string());
        for (const KeyRow& row : rows) {
            check.Execute(std::string("INSERT INTO fb_key (uid, id, cid, inhex, acky) VALUES (") +
                          row.uid + ", " + row.id + ", " + row.cid + ", " + row.inhex + ", " +
                          row.acky + ")");
        }
    }

    // uid -> (id, cid) as text, "null" for null.
    std::map<std::string, std::pair<std::string, std::string>> IdsByUid() const {
        test_support::Connection check(DatabaseFile().string());
        std::map<std::string, std::pair<std::string, std::string>> result;
        for (const auto& row : check.Query("SELECT uid, id, cid FROM fb_key")) {
            result[row[0].value_or("null")] = {row[1].value_or("null"), row[2].value_or("null")};
        }
        return result;
    }

    std::string NullIdCount() const {
        test_support::Connection check(DatabaseFile().string());
        return check.Scalar("SELECT count(*) FROM fb_key WHERE id IS NULL").value_or("null");
    }

    // Runs the program as main does, with a guard that ends a run that hangs.
    int RunProgram() {
        ui::DesktopApplication application(app::ProgramIdentity());
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the run did not end in time";
            QApplication::closeAllWindows();
        });
        guard.start(60s);
        return app::RunProgram(application,
                               app::Installation{(dir_ / "vortalon-sql").string(), registry_});
    }

    // A run the operator sees through: the box is answered, the bar is noted as it stood when
    // the box came up, and the window is closed once the box is gone.
    struct CompletedRun {
        int exit_status = -1;
        std::vector<ModalBox> boxes;
        int max_at_box = -1;
        int position_at_box = -1;
    };
    CompletedRun RunToTheEnd() {
        CompletedRun run;
        ModalBoxWatcher boxes([&](const ModalBox&) {
            run.position_at_box = ProgressProperty("position");
            run.max_at_box = ProgressProperty("max");
        });
        CloseWhen close([&] { return AfterTheFinalBox(boxes); });
        run.exit_status = RunProgram();
        run.boxes = boxes.Boxes();
        return run;
    }

    test_support::TempDir dir_;
    app_test::FakeRegistry registry_;  // no Firebird entry unless a test registers one
};

std::string Id(const char* inhex) {
    return std::to_string(HexToInt64(inhex));
}
std::string Cid(const char* acky) {
    return std::to_string(AckyToInt64(acky));
}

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

    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"1", {Id("00FF00AA11BB22CC"), Cid("12-3456")}},
        {"2", {Id("0a1b"), Cid("12-34")}},
        {"3", {"-1", "0"}},
        {"4", {"9223372036854775807", "0"}},
        {"5", {"15", "0"}},
        {"6", {"18822230", "0"}},
        {"7", {Id("\xC0\xC1"), "25769803770"}},
        {"null", {Id("NOUID"), "16777215"}},
        {"9", {Id("OUTSIDE"), Cid("300-1")}},
        {"10", {Id("OUTSIDE"), Cid("300-1")}},
        {"11", {"null", "null"}},
        {"12", {"0", Cid("3-3")}},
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
    EXPECT_EQ(rows.at("1").second, Cid("1-1"));  // the last of the group processed
    EXPECT_EQ(rows.at("3"), std::make_pair(std::string("205"), Cid("3-3")));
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
    EXPECT_EQ(after_failure.at("1"), std::make_pair(Id("01"), Cid("1-1")));
    EXPECT_EQ(after_failure.at("2"), std::make_pair(Id("02"), Cid("2-2")));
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
         },
         "Библиотека libfbclient.so.2 не найдена. Приложение будет закрыто."},
        {"no database in the configured directory",
         [&] {
             std::filesystem::create_symlink(test_support::kSystemClientLibrary,
                                             dir_ / "libfbclient.so.2");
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
    RegisterInstance(app_test::DWordValue(1));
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
