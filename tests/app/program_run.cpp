/*
 * Drives the whole program inside a test and observes it from within its own Qt event loop. The
 * fixture first puts settings, a client library link and a key database in a directory, and
 * RunProgram then starts the application on them. As that call returns only when the run is over,
 * observers must be set up beforehand: an event filter captures the window as it is first shown,
 * and polling timers act once a condition holds. Database helpers open their own connection for
 * each call, to add rows or read back results.
 */
#include "program_run.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <chrono>
#include <fstream>
#include <iterator>

#include "app/identity.h"
#include "app/run_program.h"
#include "ui/desktop_application.h"

namespace app_test {

using namespace std::chrono_literals;

QWidget* CreatedMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "MainWindow") {
            return widget;
        }
    }
    return nullptr;
}

// Unlike CreatedMainWindow, gives null while the window exists but is hidden.
QWidget* MainWindow() {
    QWidget* window = CreatedMainWindow();
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// Returns -1 when there is no visible window or no bar; a bar without the named property gives 0,
// because an invalid QVariant converts to 0.
int ProgressProperty(const char* name) {
    QWidget* window = MainWindow();
    QWidget* bar = window ? window->findChild<QWidget*>("Progress") : nullptr;
    return bar ? bar->property(name).toInt() : -1;
}

const QTimer* StartTimer() {
    QWidget* window = CreatedMainWindow();
    return window ? window->findChild<QTimer*>("StartTimer") : nullptr;
}

AtTheFirstShowing::AtTheFirstShowing() {
    // Installed on the application object, which must already exist, so the filter sees events for
    // all its objects.
    QApplication::instance()->installEventFilter(this);
}

bool AtTheFirstShowing::eventFilter(QObject* watched, QEvent* event) {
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
        // Qt reports -1 here for an inactive timer.
        until_tick = timer->remainingTime();
    }
    if (const auto* bar = window->findChild<QWidget*>("Progress")) {
        progress_max = bar->property("max").toInt();
        progress_bounds = bar->geometry();
    }
    // False lets the event go on to the window, so watching doesn't alter the run.
    return false;
}

OnceWhen::OnceWhen(std::function<bool()> when, std::function<void()> action)
    : when_(std::move(when)), action_(std::move(action)) {
    QObject::connect(&poller_, &QTimer::timeout, [this] {
        if (!done_ && MainWindow() != nullptr && when_()) {
            // Set before the action runs: an action that enters a nested event loop would
            // otherwise be started again by the next 1 ms tick.
            done_ = true;
            action_();
        }
    });
    poller_.start(1);
}

// The action dereferences MainWindow() without a null test because OnceWhen calls it only after
// finding a visible window.
CloseWhen::CloseWhen(std::function<bool()> when)
    : close_(std::move(when), [] { MainWindow()->close(); }) {}

// Without the test for an empty list, this would already hold before the first box appears.
bool AfterTheFinalBox(const ui_test::ModalBoxWatcher& boxes) {
    return !boxes.Boxes().empty() && QApplication::activeModalWidget() == nullptr;
}

void ProgramRun::SetUp() {
    WriteSettings("[main]\r\n");
    std::filesystem::create_symlink(test_support::kSystemClientLibrary, dir_ / "libfbclient.so.2");
    std::filesystem::create_directory(dir_ / "DB");
    test_support::CreateKeyDatabase(DatabaseFile());
    check_database_ = DatabaseFile().string();
}

void ProgramRun::WriteSettings(const std::string& text) const {
    std::ofstream(dir_ / "settings.ini", std::ios::binary) << text;
}

std::string ProgramRun::SettingsBytes() const {
    std::ifstream in(dir_ / "settings.ini", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ProgramRun::RegisterInstance(platform::RegistryValue value) {
    registry_.SetValue(kFirebirdInstancesKey, "DefaultInstance", std::move(value));
}

// Fields are spliced in as raw SQL, so text must carry its own quotes, as in 'A1', and a missing
// value is written NULL.
void ProgramRun::Insert(const std::vector<KeyRow>& rows) const {
    test_support::Connection check(check_database_, check_password_);
    for (const KeyRow& row : rows) {
        check.Execute(std::string("INSERT INTO fb_key (uid, id, cid, inhex, acky) VALUES (") +
                      row.uid + ", " + row.id + ", " + row.cid + ", " + row.inhex + ", " +
                      row.acky + ")");
    }
}

std::map<std::string, std::pair<std::string, std::string>> ProgramRun::IdsByUid() const {
    test_support::Connection check(check_database_, check_password_);
    std::map<std::string, std::pair<std::string, std::string>> result;
    for (const auto& row : check.Query("SELECT uid, id, cid FROM fb_key")) {
        // SQL NULL becomes the text "null", so a row (NULL, 7, NULL) is stored as "null" -> {"7",
        // "null"}. Rows sharing a uid overwrite each other, leaving the last one read.
        result[row[0].value_or("null")] = {row[1].value_or("null"), row[2].value_or("null")};
    }
    return result;
}

std::string ProgramRun::NullIdCount() const {
    test_support::Connection check(check_database_, check_password_);
    return check.Scalar("SELECT count(*) FROM fb_key WHERE id IS NULL").value_or("null");
}

int ProgramRun::RunProgram() {
    ui::DesktopApplication application(app::ProgramIdentity());
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the run did not end in time";
        QApplication::closeAllWindows();
    });
    // A run still going after 60 seconds is recorded as a failure, and its windows are closed so
    // the event loop can end instead of hanging the tests.
    guard.start(60s);
    return app::RunProgram(
        application,
        app::Installation{
            (dir_ / "vortalon-sql").string(), registry_, {}, client_library_for_the_loader_});
}

ProgramRun::CompletedRun ProgramRun::RunToTheEnd() {
    CompletedRun run;
    ui_test::ModalBoxWatcher boxes([&](const ui_test::ModalBox&) {
        // Sampled while the box is up, since the bar can't be read once the window has gone.
        run.position_at_box = ProgressProperty("position");
        run.max_at_box = ProgressProperty("max");
    });
    // Declared after boxes, which it captures by reference, so it is destroyed first.
    CloseWhen close([&] { return AfterTheFinalBox(boxes); });
    run.exit_status = RunProgram();
    run.boxes = boxes.Boxes();
    return run;
}

}  // namespace app_test
