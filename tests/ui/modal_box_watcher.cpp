/*
 * Finds an active modal QMessageBox from a repeating 5 ms timer, records it, and clicks it away so
 * that the code blocked on showing it can continue. The timer fires only while Qt processes
 * events, which the box's own loop does. The two functions at the end run such processing for
 * tests that wait without a box.
 */
#include "modal_box_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace ui_test {

namespace {

std::optional<ui::MessageIcon> IconOf(const QMessageBox& box) {
    switch (box.icon()) {
        case QMessageBox::NoIcon:
            return ui::MessageIcon::None;
        case QMessageBox::Critical:
            return ui::MessageIcon::Error;
        default:
            return std::nullopt;
    }
}

}  // namespace

struct ModalBoxWatcher::Impl {
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A null box means no modal widget or one of another kind. A box already answered can
        // still be active on later ticks and must not be recorded twice.
        if (box == nullptr || box == answered) {
            return;
        }
        // Marked before on_box runs, because the callback may process events and so enter Poll
        // again for this same box.
        answered = box;
        const QList<QAbstractButton*> buttons = box->buttons();
        boxes.push_back(ModalBox{box->windowTitle().toStdString(), box->text().toStdString(),
                                 IconOf(*box), static_cast<int>(buttons.size())});
        if (on_box) {
            on_box(boxes.back());
        }
        if (!buttons.isEmpty()) {
            buttons.front()->click();
        }
    }

    std::function<void(const ModalBox&)> on_box;
    std::vector<ModalBox> boxes;
    // Becomes null when the box is destroyed, so a later box allocated at the same address still
    // counts as new.
    QPointer<QMessageBox> answered;
    QTimer poller;
};

ModalBoxWatcher::ModalBoxWatcher(std::function<void(const ModalBox&)> on_box)
    : impl_(std::make_unique<Impl>()) {
    impl_->on_box = std::move(on_box);
    QObject::connect(&impl_->poller, &QTimer::timeout, [impl = impl_.get()] { impl->Poll(); });
    impl_->poller.start(5);
}

ModalBoxWatcher::~ModalBoxWatcher() = default;

const std::vector<ModalBox>& ModalBoxWatcher::Boxes() const {
    return impl_->boxes;
}

bool ProcessEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // limit of zero.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return true;
}

void ProcessEventsFor(std::chrono::milliseconds duration) {
    ProcessEventsUntil([] { return false; }, duration);
}

}  // namespace ui_test
