#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QSpacerItem>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/desktop_application.h"
#include "ui/qt/display.h"
#include "ui/qt/support.h"
#include "ui/window.h"
#include "ui/window_system.h"

namespace ui {

namespace {

QEvent::Type QuitEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Receives the end request's quit message, posted behind every message already waiting.
class QuitReceiver final : public QObject {
  public:
    explicit QuitReceiver(std::function<void()> on_quit) : on_quit_(std::move(on_quit)) {}

  protected:
    void customEvent(QEvent* event) override {
        if (event->type() == QuitEventType()) {
            on_quit_();
        }
    }

  private:
    std::function<void()> on_quit_;
};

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

QIcon IconFromPng(std::span<const std::uint8_t> png) {
    return QIcon(
        QPixmap::fromImage(QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG")));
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

// Qt's application object, unless someone else set Qt up, and the message loop.
class QtApplication final : public NativeApplication {
  public:
    explicit QtApplication(std::string program_name)
        : program_name_(std::move(program_name)),
          toolkit_(MakeToolkit(argc_, argv_.data())),
          quit_receiver_([this] { RetrieveQuit(); }) {}

    // Qt has no task-bar entry of the application apart from its windows.
    void SetTitle(std::string_view) override {}

    void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) override {
        CentredMessageBox box(
            icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
            ToQString(caption), ToQString(text));
        open_boxes_.push_back(&box);
        struct BoxScope {
            std::vector<QMessageBox*>& boxes;
            ~BoxScope() { boxes.pop_back(); }
        } scope{open_boxes_};
        box.exec();
    }

    void PostQuit() override {
        QCoreApplication::postEvent(&quit_receiver_, new QEvent(QuitEventType()));
    }

    // Takes every waiting event, the quit message included, whatever the end request.
    void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    void Run(Window& window) override {
        window.Show();
        if (quit_retrieved_) {
            return;
        }
        QEventLoop loop;
        loop_ = &loop;
        // Clears the pointer however exec ends, so a late quit message never reaches a dead loop.
        struct LoopScope {
            QEventLoop*& loop;
            ~LoopScope() { loop = nullptr; }
        } scope{loop_};
        loop.exec();
    }

    void WatchReadable(int descriptor, std::function<void()> on_readable) override {
        auto& notifier = notifiers_.emplace_back(
            std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read));
        QObject::connect(notifier.get(), &QSocketNotifier::activated, std::move(on_readable));
    }

  private:
    // The boxes close as the operator would close them; each one's loop then returns to the loop
    // it was opened from, the innermost first.
    void RetrieveQuit() {
        quit_retrieved_ = true;
        for (QMessageBox* box : open_boxes_) {
            box->done(QMessageBox::Ok);
        }
        if (loop_ != nullptr) {
            loop_->exit();
        }
    }

    // Qt wants a command line; the program reads none, so it gets only the program's name. Qt
    // keeps pointers into it for as long as it runs.
    std::string program_name_;
    int argc_ = 1;
    std::array<char*, 2> argv_{program_name_.data(), nullptr};
    std::unique_ptr<QApplication> toolkit_;  // only when no one else set Qt up

    bool quit_retrieved_ = false;
    QEventLoop* loop_ = nullptr;
    std::vector<QMessageBox*> open_boxes_;  // innermost last
    QuitReceiver quit_receiver_;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
};

}  // namespace

std::unique_ptr<NativeApplication> MakeNativeApplication(Application&,
                                                         const ApplicationIdentity& identity) {
    auto application = std::make_unique<QtApplication>(identity.program_name);
    if (!identity.icon_png.empty()) {
        QApplication::setWindowIcon(IconFromPng(identity.icon_png));
    }
    return application;
}

}  // namespace ui
