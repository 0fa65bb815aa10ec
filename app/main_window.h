#pragma once

// The program's one window: the product banner over a pale-blue band and a progress bar along
// the bottom edge. Showing it arms the start timer, whose first tick runs the key table fill pass
// once on the connection it was given.

#include "app/fill_pass.h"
#include "db/database.h"
#include "ui/desktop_application.h"
#include "ui/frame_paced_messages.h"
#include "ui/window.h"

namespace app {

class MainWindow final : public ui::Window, private FillProgress {
  public:
    // Creates the window, and the pass's transactions and statements on `connection`, which the
    // caller opens, closes, and keeps for as long as the window lives.
    MainWindow(ui::DesktopApplication& application, db::Connection& connection);
    ~MainWindow() override;

    // For a start that ended in an end request: the window still shows for the instant before
    // the message loop takes that request, and its start timer is not armed.
    void WithoutPass();

    // Ends a running pass after the row in hand, for an end request from outside the window
    // system. A close of the window, by contrast, lets the pass run on to its end.
    void StopPassAfterRow() { stop_requested_ = true; }

  private:
    // The fill pass, then its final message. Only the start timer's first tick runs it: the
    // window offers no way to.
    void RunPass();

    // The progress bar follows the pass, and the window stays responsive: after a row, the
    // messages that arrived are let through when a display frame has passed since the last look.
    void RowsCounted(int counted_rows) override;
    void RowDone() override;
    bool StopRequested() override { return stop_requested_; }

    // The pass's database objects, each after those it works with. The cursor counts and reads
    // in the read transaction; the update writes in the write transaction, one commit per
    // execution.
    db::Transaction read_transaction_;
    db::Transaction write_transaction_;
    db::UpdateStatement update_;
    db::Cursor rows_;
    ui::FramePacedMessages pass_messages_;
    bool stop_requested_ = false;
};

}  // namespace app
