#include "ui/desktop_application.h"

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
#include <QSpacerItem>
#include <array>
#include <functional>

#include "ui/error_text.h"
#include "ui/form.h"
#include "ui/qt/centring.h"
#include "ui/qt/text.h"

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

}  // namespace

struct DesktopApplication::Impl {
    explicit Impl(std::string name)
        : program_name(std::move(name)),
          toolkit(QApplication::instance() == nullptr
                      ? std::make_unique<QApplication>(argc, argv.data())
                      : nullptr),
          quit_receiver([this] { RetrieveQuit(); }) {}

    void RetrieveQuit() {
        quit_retrieved = true;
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

    std::string title;
    bool end_requested = false;
    bool quit_retrieved = false;
    QEventLoop* loop = nullptr;
    QuitReceiver quit_receiver;
};

DesktopApplication::DesktopApplication(const ApplicationIdentity& identity)
    : impl_(std::make_unique<Impl>(identity.program_name)) {
    if (!identity.icon_png.empty()) {
        QApplication::setWindowIcon(IconFromPng(identity.icon_png));
    }
}

DesktopApplication::~DesktopApplication() = default;

void DesktopApplication::SetTitle(std::string_view title) {
    impl_->title = title;
}

void DesktopApplication::ShowMessageBox(std::string_view text, std::string_view caption,
                                        MessageIcon icon) {
    if (impl_->end_requested) {
        // The end request closes every box at once; the operator is not kept waiting.
        return;
    }
    CentredMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                          ToQString(caption.empty() ? std::string_view(impl_->title) : caption),
                          ToQString(text));
    box.exec();
}

void DesktopApplication::ShowException(const std::exception& error) {
    ShowMessageBox(WithFullStop(error.what()), impl_->title, MessageIcon::Error);
}

void DesktopApplication::Terminate() {
    if (impl_->end_requested) {
        return;
    }
    impl_->end_requested = true;
    QCoreApplication::postEvent(&impl_->quit_receiver, new QEvent(QuitEventType()));
}

bool DesktopApplication::Terminated() const {
    return impl_->end_requested;
}

void DesktopApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DesktopApplication::Run(Form& main_form) {
    main_form.Show();
    if (impl_->quit_retrieved) {
        return;
    }
    QEventLoop loop;
    impl_->loop = &loop;
    // Clears the pointer however exec ends, so a late quit message never reaches a dead loop.
    struct LoopScope {
        Impl& impl;
        ~LoopScope() { impl.loop = nullptr; }
    } scope{*impl_};
    loop.exec();
}

}  // namespace ui
