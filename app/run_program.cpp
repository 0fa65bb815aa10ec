#include "app/run_program.h"

#include "app/system_texts.h"

namespace app {

int RunProgram(ui::DesktopApplication& application, const Installation& installation) {
    application.SetTitle(texts::kApplicationTitle);
    {
        TForm1 form1(application, installation);
        application.Run(form1);
        // Before the window and its components go: roll back what is still active, detach.
        form1.connection.Close();
    }
    return 0;
}

}  // namespace app
