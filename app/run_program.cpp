#include "app/run_program.h"

#include "app/system_texts.h"

namespace app {

int RunProgram(ui::DesktopApplication& application, const Installation& installation) {
    application.SetTitle(texts::kApplicationTitle);
    {
        MainWindow window(application, installation);
        application.Run(window);
        window.CloseConnection();
    }
    return 0;
}

}  // namespace app
