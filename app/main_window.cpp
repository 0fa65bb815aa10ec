#include "app/main_window.h"

#include "app/startup.h"
#include "app/system_texts.h"
#include "assets/pictures.h"
#include "keys/fill_pass.h"
#include "ui/handler_dispatch.h"
#include "ui/jpeg_decoder.h"

namespace app {
namespace {

// SYSDBA's password when settings.ini names none: the one the Firebird server is delivered with,
// chosen at build time.
constexpr const char* kDefaultPassword = VORTALON_DEFAULT_PASSWORD;
constexpr ui::Size kClientSize{420, 160};
constexpr std::uint32_t kBackgroundColor = 16444386;  // #E2EBFA, a pale blue
constexpr int kTopBandHeight = 89;
constexpr int kProgressBarHeight = 17;
constexpr int kStartDelayMilliseconds = 1000;

}  // namespace

TForm1::TForm1(ui::Application& application, Installation installation)
    : ui::Form(application),
      Image1(*this),
      Image3(*this),
      ProgressBar1(*this),
      connection(std::string(texts::kConnectionName)),
      read_transaction(connection, std::string(texts::kReadTransactionName)),
      write_transaction(connection, std::string(texts::kWriteTransactionName)),
      update(connection, write_transaction, std::string(texts::kUpdateName)),
      rows(connection, read_transaction, std::string(texts::kCursorName)),
      Timer2(*this),
      installation_(std::move(installation)) {
    SetName("Form1");
    SetCaption(texts::kWindowCaption);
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

// Either way the window is shown: after an end request the message loop ends before the start
// timer can tick.
void TForm1::FormCreate() {
    RunStartupSequence({GetApplication(), installation_.registry, installation_.program_file_name,
                        kDefaultPassword},
                       connection);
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
    keys::RunFillPass({rows, update, ProgressBar1, GetApplication()});
}

}  // namespace app
