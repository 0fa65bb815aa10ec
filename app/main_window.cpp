#include "app/main_window.h"

#include "app/fixed_names.h"
#include "app/operator_texts.h"
#include "assets/pictures.h"
#include "ui/jpeg_decoder.h"

namespace app {
namespace {

constexpr ui::Size kClientSize{420, 160};
constexpr ui::Color kBackgroundColor{226, 235, 250};  // #E2EBFA, a pale blue
constexpr int kTopBandHeight = 89;
constexpr int kProgressBarHeight = 17;
constexpr int kStartDelayMilliseconds = 1000;

}  // namespace

MainWindow::MainWindow(ui::Application& application, db::Connection& connection)
    : ui::Form(application),
      strip_(*this),
      banner_(*this),
      progress_(*this),
      read_transaction_(connection, std::string(names::kReadTransactionName)),
      write_transaction_(connection, std::string(names::kWriteTransactionName)),
      update_(connection, write_transaction_, std::string(names::kUpdateName)),
      rows_(connection, read_transaction_, std::string(names::kCursorName)),
      start_timer_(*this),
      pass_messages_(application) {
    // The names by which tools and tests find the window and its parts.
    SetName("MainWindow");
    SetCaption(texts::kWindowCaption);
    SetClientSize(kClientSize);
    SetColor(kBackgroundColor);
    SetFont(ui::Font{"Tahoma", 8});

    strip_.SetName("Strip");
    strip_.SetBounds({0, 0, kClientSize.width, kTopBandHeight});
    strip_.SetStretch(true);
    strip_.SetPicture(ui::DecodeJpeg(assets::StripJpeg()));

    banner_.SetName("Banner");
    banner_.SetBounds({0, 0, 0, 0});
    banner_.SetAutoSize(true);
    banner_.SetPicture(ui::DecodeJpeg(assets::BannerJpeg()));

    progress_.SetName("Progress");
    progress_.SetBounds(
        {0, kClientSize.height - kProgressBarHeight, kClientSize.width, kProgressBarHeight});

    start_timer_.SetName("StartTimer");
    start_timer_.SetEnabled(false);
    start_timer_.SetInterval(kStartDelayMilliseconds);
    start_timer_.SetOnTimer([this] { OnStartTimer(); });

    SetOnShow([this] { OnShow(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::OnShow() {
    start_timer_.SetEnabled(pass_follows_);
}

void MainWindow::OnStartTimer() {
    // Disarmed first, so the pass runs once whatever it does.
    start_timer_.SetEnabled(false);
    RunPass();
}

void MainWindow::RunPass() {
    app::FillKeyTable(rows_, update_, *this);
    GetApplication().ShowMessageBox(texts::kDone, "", ui::MessageIcon::None);
}

void MainWindow::RowsCounted(int counted_rows) {
    progress_.SetMax(counted_rows);
    progress_.SetPosition(0);
}

void MainWindow::RowDone() {
    // The bar keeps its position within its range: more rows than counted leave it full.
    progress_.SetPosition(progress_.Position() + 1);
    pass_messages_.LetThrough();
}

}  // namespace app
