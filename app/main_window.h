#pragma once

// The program's one window, Form1: the product banner over a pale-blue band and a progress bar
// along the bottom edge. Creating it runs the start-up sequence; showing it arms the start timer,
// whose first tick runs the key table fill pass once.

#include <string>

#include "db/database.h"
#include "platform/registry.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/progress_bar.h"
#include "ui/timer.h"

namespace app {

// The installation as the program finds it: its own file, beside which settings.ini lies, and
// the machine's registry.
struct Installation {
    std::string program_file_name;
    const platform::Registry& registry;
};

class TForm1 : public ui::Form {
  public:
    // Creates the components in drawing order, then runs FormCreate. An error that FormCreate
    // does not catch goes to the default error report; the window is created all the same.
    TForm1(ui::Application& application, Installation installation);
    ~TForm1() override;

    // The components, in creation order.
    ui::Image Image1;  // background strip, stretched over the top band
    ui::Image Image3;  // product banner, drawn over the strip
    ui::ProgressBar ProgressBar1;
    // The database objects, each after those it works with. The cursor counts and reads in the
    // read transaction; the update writes in the write transaction, one commit per execution.
    db::Connection connection;
    db::Transaction read_transaction;
    db::Transaction write_transaction;
    db::UpdateStatement update;
    db::Cursor rows;
    ui::Timer Timer2;  // the start timer

    void FormCreate();
    void FormShow();
    void Timer2Timer();
    // The fill pass. Only the start timer's first tick runs it: the window offers no way to.
    void Button1Click();

  private:
    Installation installation_;
};

}  // namespace app
