#include <xcb/xcb.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QSpacerItem>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "ui/desktop_application.h"
#include "ui/error_report.h"
#include "ui/qt/support.h"
#include "ui/window.h"

namespace ui {

namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool QtTakesX11() {
    const std::string_view platform = Environment("QT_QPA_PLATFORM");
    if (!platform.empty()) {
        return platform.starts_with("xcb");
    }
    return Environment("WAYLAND_DISPLAY").empty();
}

// Why Qt could not show a window here, asked before Qt is set up (Qt itself would abort the
// program): on the X11 platform, which Qt takes unless QT_QPA_PLATFORM names another or a
// Wayland session runs, no display is named or the one named does not answer. Empty when
// nothing stands in Qt's way.
std::string WhyNoDisplay() {
    if (!QtTakesX11()) {
        return {};
    }
    const std::string_view display = Environment("DISPLAY");
    if (display.empty()) {
        return "no X display to show the window on: DISPLAY is not set";
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!answers) {
        return "the X display \"" + std::string(display) + "\" cannot be opened";
    }
    return {};
}

// Qt's application object when no one else set Qt up (as tests do); it aborts the program when
// it finds no display, so that is asked first.
std::unique_ptr<QApplication> MakeToolkit(int& argc, char** argv) {
    if (QApplication::instance() != nullptr) {
        return nullptr;
    }
    if (const std::string why = WhyNoDisplay(); !why.empty()) {
        throw NoWindowSystem(why);
    }
    return std::make_unique<QApplication>(argc, argv);
}

// A box that belongs to no window, centred on the screen as the system's own boxes are, with a
// plain OK button.
class CentredMessageBox final : public QMessageBox {
  public:
    CentredMessageBox(Icon icon, const QString& caption, const QString& text)
        : QMessageBox(icon, caption, text, QMessageBox::Ok) {
        button(QMessageBox::Ok)->setIcon(QIcon());
        KeepCaptionVisible(caption);
    }

  private:
    // A box with a short text would be narrower than its caption, which the title bar then cuts;
    // like the system's boxes, it is made wide enough for the caption and the title-bar buttons.
    void KeepCaptionVisible(const QString& caption) {
        constexpr int kTitleBarAllowance = 110;
        QFont title_font = font();
        title_font.setBold(true);
        const int width = QFontMetrics(title_font).horizontalAdvance(caption) + kTitleBarAllowance;
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

  protected:
    // The box has its final size only here, before it reaches the screen.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        move(CentredOn(screen()->geometry(), frameGeometry().size()));
    }
};

// Clears a pointer or pops a list however the scope ends, so that a late quit message never
// reaches a loop or a box that is gone.
template <typename Undo>
struct ScopeExit {
    Undo undo;
    ~ScopeExit() { undo(); }
};
template <typename Undo>
ScopeExit(Undo) -> ScopeExit<Undo>;

}  // namespace

// Qt's application object, unless someone else set Qt up, and the message loop's state.
struct DesktopApplication::Native {
    explicit Native(std::string name)
        : program_name(std::move(name)), toolkit(MakeToolkit(argc, argv.data())) {}

    // The boxes close as the operator would close them; each one's loop then returns to the loop
    // it was opened from, the innermost first.
    void RetrieveQuit() {
        quit_retrieved = true;
        for (QMessageBox* box : open_boxes) {
            box->done(QMessageBox::Ok);
        }
        if (loop != nullptr) {
            loop->exit();
        }
    }

    // Qt wants a command line; the program reads none, so it gets only the program's name. Qt
    // keeps pointers into it for as long as it runs.
    std::string program_name;
    int argc = 1;
    std::array<char*, 2> argv{program_name.data(), nullptr};
    std::unique_ptr<QApplication> toolkit;  // only when no one else set Qt up

    bool quit_retrieved = false;
    QEventLoop* loop = nullptr;
    std::vector<QMessageBox*> open_boxes;  // innermost last
    QObject quit_receiver;                 // the quit message goes with it
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
};

DesktopApplication::DesktopApplication(const ApplicationIdentity& identity)
    : native_(std::make_unique<Native>(identity.program_name)) {
    if (!identity.icon_png.empty()) {
        const auto& png = identity.icon_png;
        QApplication::setWindowIcon(QIcon(
            QPixmap::fromImage(QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG"))));
    }
}

DesktopApplication::~DesktopApplication() = default;

// Qt has no task-bar entry of the application apart from its windows.
void DesktopApplication::ShowTitle(std::string_view) {}

void DesktopApplication::ShowBox(std::string_view text, std::string_view caption,
                                 MessageIcon icon) {
    CentredMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                          ToQString(caption), ToQString(text));
    native_->open_boxes.push_back(&box);
    const ScopeExit scope{[this] { native_->open_boxes.pop_back(); }};
    box.exec();
}

// Posted behind every event already waiting, input included.
void DesktopApplication::PostQuit() {
    QMetaObject::invokeMethod(
        &native_->quit_receiver, [this] { native_->RetrieveQuit(); }, Qt::QueuedConnection);
}

void DesktopApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DesktopApplication::Run(Window& window) {
    window.Show();
    if (native_->quit_retrieved) {
        return;
    }
    QEventLoop loop;
    native_->loop = &loop;
    const ScopeExit scope{[this] { native_->loop = nullptr; }};
    loop.exec();
}

void DesktopApplication::WatchReadable(int descriptor, std::function<void()> handler) {
    auto& notifier = native_->notifiers.emplace_back(
        std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read));
    QObject::connect(notifier.get(), &QSocketNotifier::activated,
                     [this, handler = std::move(handler)] { RunHandler(*this, handler); });
}

}  // namespace ui
