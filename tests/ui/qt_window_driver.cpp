// The window contract tests' driver for the Qt backend.
#include <QCoreApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>

#include "modal_box_watcher.h"
#include "ui/qt/native.h"
#include "window_driver.h"

namespace ui_test {

struct BoxAnswerer::Impl {
    explicit Impl(std::function<void()> on_box)
        : watcher([on_box = std::move(on_box)](const ModalBox&) {
              // The watcher always receives this wrapper, which is never empty, so its own check
              // cannot catch an empty on_box. Calling that would throw std::bad_function_call.
              if (on_box) {
                  on_box();
              }
          }) {}
    ModalBoxWatcher watcher;
};

BoxAnswerer::BoxAnswerer(std::function<void()> on_box)
    : impl_(std::make_unique<Impl>(std::move(on_box))) {}

BoxAnswerer::~BoxAnswerer() = default;

// Builds a new list on each call, so the result is a snapshot that boxes answered later do not
// change.
std::vector<SeenBox> BoxAnswerer::Boxes() const {
    std::vector<SeenBox> seen;
    for (const ModalBox& box : impl_->watcher.Boxes()) {
        // An icon the program never uses shows as none, and fails the comparison of the text.
        seen.push_back({box.caption, box.icon ? box.text : "unexpected icon: " + box.text,
                        box.icon.value_or(ui::MessageIcon::None), box.button_count});
    }
    return seen;
}

void Post(std::function<void()> message) {
    // The queued connection makes the message run from a later turn of the event loop; a direct
    // one would run it inside Post. The application object must already exist.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(message),
                              Qt::QueuedConnection);
}

void CloseAsTheOperator(const ui::Window& window) {
    // Unlike Hide below, this sends a close event first, so the window's own close handling runs
    // and can refuse.
    ui::NativeWidget(window).close();
}

bool IsShown(const ui::Window& window) {
    return ui::NativeWidget(window).isVisible();
}

void Hide(const ui::Window& window) {
    ui::NativeWidget(window).hide();
}

Point FramePosition(const ui::Window& window) {
    // For a top-level widget pos() includes the window frame, as does move() in MoveFrameTo, so
    // the two use the same coordinates.
    const QPoint corner = ui::NativeWidget(window).pos();
    return {corner.x(), corner.y()};
}

Point CentredFramePosition(const ui::Window& window) {
    const QWidget& widget = ui::NativeWidget(window);
    const QRect screen = widget.screen()->geometry();
    // The frame size is read at the time of the call. A 426x189 frame on a 1920x1080 screen gives
    // (747, 445), the odd half pixel being dropped.
    const QSize frame = widget.frameGeometry().size();
    return {(screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2};
}

void MoveFrameTo(const ui::Window& window, Point corner) {
    ui::NativeWidget(window).move(corner.x, corner.y);
}

}  // namespace ui_test
