// The whole program in-process, as the program tests run it: an installation laid out in a
// temporary folder, the real Qt window on the offscreen platform, boxes answered as an operator
// would, and the window closed through Qt as its close button does.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_registry.h"
#include "modal_box_watcher.h"
#include "support/firebird_fixtures.h"
#include "support/temp_dir.h"

namespace app_test {

inline constexpr const char* kTitle = "Ворталон - SQL";
inline constexpr const char* kDone = "Выполнено!";

// The main window while it exists, shown or not.
QWidget* CreatedMainWindow();
// The main window while it is shown.
QWidget* MainWindow();
// A property of the shown main window's progress bar ("max", "position"); -1 without one.
int ProgressProperty(const char* name);
// The Qt timer behind the main window's start timer; null while there is no main window.
const QTimer* StartTimer();

// The main window as it stood when it was first shown: caught in its show event, which comes
// after the show handler has run and before the message loop can deliver anything else.
class AtTheFirstShowing final : public QObject {
  public:
    AtTheFirstShowing();

    bool seen = false;
    QString caption;
    QSize size;
    QImage icon;
    bool timer_active = false;
    int timer_interval = -1;
    int until_tick = -1;    // milliseconds left until the start timer's first tick
    int progress_max = -1;  // 100 until the pass sets it
    QRect progress_bounds;  // the bar's place and size in the window
    QElapsedTimer since;    // started at the showing

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs `action` once, as soon as `when` holds, while the main window is shown. It checks from a
// Qt timer, so it also acts inside the fill pass, which lets messages through once a display frame.
class OnceWhen {
  public:
    OnceWhen(std::function<bool()> when, std::function<void()> action);

  private:
    std::function<bool()> when_;
    std::function<void()> action_;
    bool done_ = false;
    QTimer poller_;
};

// Closes the main window, as its close button does, as soon as `when` holds.
class CloseWhen {
  public:
    explicit CloseWhen(std::function<bool()> when);

  private:
    OnceWhen close_;
};

// The window closed by the operator once the final box has been answered.
bool AfterTheFinalBox(const ui_test::ModalBoxWatcher& boxes);

struct KeyRow {
    const char* uid;  // SQL literals, NULL included
    const char* inhex;
    const char* acky;
    const char* id = "NULL";
    const char* cid = "NULL";
};

// A program directory as an installation has it: settings.ini, the client library beside the
// program, DB/CBASE.FDB with fb_key, and no Firebird entry in the registry. The test's own
// checks reach the database through the embedded engine unless a fixture sets check_database_.
class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override;

    std::filesystem::path DatabaseFile() const { return dir_ / "DB" / "CBASE.FDB"; }
    void WriteSettings(const std::string& text) const;
    std::string SettingsBytes() const;
    void RegisterInstance(platform::RegistryValue value);

    void Insert(const std::vector<KeyRow>& rows) const;
    // uid -> (id, cid) as text, "null" for null.
    std::map<std::string, std::pair<std::string, std::string>> IdsByUid() const;
    std::string NullIdCount() const;

    // Runs the program as main does, with a guard that ends a run that hangs.
    int RunProgram();

    // A run the operator sees through: the box is answered, the bar is noted as it stood when
    // the box came up, and the window is closed once the box is gone.
    struct CompletedRun {
        int exit_status = -1;
        std::vector<ui_test::ModalBox> boxes;
        int max_at_box = -1;
        int position_at_box = -1;
    };
    CompletedRun RunToTheEnd();

    test_support::TempDir dir_;
    FakeRegistry registry_;  // no Firebird entry unless a test registers one
    // The name the system loader's search is asked for; a name it finds nowhere makes a machine
    // without the system's client library.
    std::string client_library_for_the_loader_ = "libfbclient.so.2";
    std::string check_database_;
    std::string check_password_;
};

}  // namespace app_test
