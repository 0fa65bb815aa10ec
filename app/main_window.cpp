#include "app/main_window.h"

#include "app/startup.h"
#include "assets/pictures.h"
#include "keys/fill_pass.h"
#include "ui/handler_dispatch.h"
#include "ui/jpeg_decoder.h"

namespace app {
namespace {

constexpr const char* kCaption = "Ворталон - Trelvik_3";
constexpr ui::Size kClientSize{420, 160};
constexpr std::uint32_t kBackgroundColor = 16444386;  // #E2EBFA, a pale blue
constexpr int kTopBandHeight = 89;
constexpr int kProgressBarHeight = 17;
constexpr int kStartDelayMilliseconds = 1000;

}  // namespace

TForm1::TForm1(ui::Application& application, Machine machine)
    : ui::Form(application),
      Image1(*this),
      Image3(*this),
      ProgressBar1(*this),
      database("Form1"),
      Timer2(*this),
      machine_(std::move(machine)) {
    SetName("Form1");
    SetCaption(kCaption);
    SetClientSize(kClientSize);
    SetColor(ui::Color::FromToolkit(kBackgroundColor));
    SetFont(ui::Font{"Tahoma", 8});

    Image1.SetName("Image1");
    Image1.SetBounds({0, 0, kClientSize.width, kTopBandHeight});
    Image1.SetStretch(true);
    Image1.SetPicture(ui::DecodeJpeg(assets::StripJpeg()));

    Image3.SetName("Image3");
    Image3.SetBounds({0, 0, 0, 0});
    Image3.SetAutoSize(true);
    Image3.SetPicture(ui::DecodeJpeg(assets::BannerJpeg()));

    ProgressBar1.SetName("ProgressBar1");
    ProgressBar1.SetBounds(
        {0, kClientSize.height - kProgressBarHeight, kClientSize.width, kProgressBarHeight});

    Timer2.SetName("Timer2");
    Timer2.SetEnabled(false);
    Timer2.SetInterval(kStartDelayMilliseconds);
    Timer2.SetOnTimer([this] { Timer2Timer(); });

    SetOnShow([this] { FormShow(); });

    ui::RunHandler(application, [this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    StartupContext context{GetApplication(), database.pFIBDatabase12, DBAdvEdit1,
                           machine_.program_file_name, machine_.registry};
    RunStartupSequence(context);
}

void TForm1::FormShow() {
    Timer2.SetEnabled(true);
}

void TForm1::Timer2Timer() {
    // Disarmed first, so the pass runs once whatever it does.
    Timer2.SetEnabled(false);
    Button1Click();
}

void TForm1::Button1Click() {
    keys::RunFillPass({database.ds, database.pFIBQuery13, ProgressBar1, GetApplication()});
}

}  // namespace app
