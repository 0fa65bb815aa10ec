/*
 * Ties the fill pass to the window. The start tick runs the pass, which reports back through the
 * window's own progress methods; these move the bar and let messages in. The pass occupies the
 * tick's handler until it ends, so the window can react only at those points.
 */
#include "app/main_window.h"

#include <chrono>

#include "app/fixed_names.h"
#include "app/operator_texts.h"
#include "assets/pictures.h"
#include "ui/jpeg_decoder.h"

namespace app {
namespace {

constexpr std::chrono::milliseconds kStartDelay{1000};

ui::WindowContent Content() {
    return {texts::kWindowCaption, ui::DecodeJpeg(assets::StripJpeg()),
            ui::DecodeJpeg(assets::BannerJpeg())};
}

}  // namespace

MainWindow::MainWindow(ui::DesktopApplication& application, db::Connection& connection)
    : ui::Window(application, Content()),
      read_transaction_(connection, std::string(names::kReadTransactionName)),
      write_transaction_(connection, std::string(names::kWriteTransactionName)),
      update_(connection, write_transaction_, std::string(names::kUpdateName)),
      rows_(connection, read_transaction_, std::string(names::kCursorName)),
      pass_messages_(application) {
    SetStartTick(kStartDelay, [this] { RunPass(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::WithoutPass() {
    // The null action replaces the one the constructor set.
    SetStartTick(kStartDelay, nullptr);
}

void MainWindow::RunPass() {
    // An exception from the pass skips the final message.
    app::FillKeyTable(rows_, update_, *this);
    GetApplication().ShowMessageBox(texts::kDone, "", ui::MessageIcon::None);
}

void MainWindow::RowsCounted(int counted_rows) {
    SetBarMax(counted_rows);
    SetBarPosition(0);
}

void MainWindow::RowDone() {
    // The bar keeps its position within its range: more rows than counted leave it full.
    SetBarPosition(BarPosition() + 1);
    // An end request handled in here sets the stop flag, which FillKeyTable reads right after
    // RowDone returns.
    pass_messages_.LetThrough();
}

}  // namespace app
