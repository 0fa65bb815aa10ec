#include "app/run_program.h"

namespace app {

int RunProgram(ui::DesktopApplication& application, const Machine& machine) {
    application.SetTitle(kApplicationTitle);
    {
        TForm1 form1(application, machine);
        application.Run(form1);
        // Before the window and its components go: roll back what is still active, detach.
        form1.database.pFIBDatabase12.SetConnected(false);
    }
    return 0;
}

}  // namespace app
