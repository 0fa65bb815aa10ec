#include "ui/progress_bar.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "ui/qt/native_control.h"

namespace ui {

namespace {

constexpr int kSegmentWidth = 8;
constexpr int kSegmentGap = 2;
constexpr int kSegmentPeriod = kSegmentWidth + kSegmentGap;
constexpr int kInset = 2;  // frame line and a pixel of padding
// No more than one repaint per frame of a 60 Hz display.
constexpr qint64 kFrameMilliseconds = 16;

const QColor kBackground(0xF4, 0xF7, 0xFC);
const QColor kFrame(0x8F, 0xA3, 0xC0);

// The columns that the segments of a fill `filled` columns wide end at: a fill that ends in a gap
// between segments draws the same pixels as one that ends where that gap begins.
int DrawnEnd(int filled) {
    if (filled <= 0) {
        return 0;
    }
    const int into_last_period = (filled - 1) % kSegmentPeriod + 1;
    return filled - std::max(0, into_last_period - kSegmentWidth);
}

// A bar that pays for its pixels only when they change. Every position is kept exactly, but a
// repaint is asked for only when the drawn end of the fill moves, only for the columns between
// the old and the new end, and at most once per display frame; a change that comes sooner is
// drawn by a timer at the end of that frame, so the last state is never left undrawn. The
// paint draws the fill end that was last asked for, so what is on the screen and what the next
// repaint has to change always agree.
class ProgressBarWidget final : public QWidget {
  public:
    ProgressBarWidget() {
        // The paint covers every pixel, so nothing behind the bar needs drawing first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setProperty("max", max_);
        setProperty("position", position_);
    }

    void SetMax(int max) {
        if (max < 0) {
            throw std::out_of_range("Progress bar maximum out of range");
        }
        max_ = max;
        position_ = std::min(position_, max_);
        setProperty("max", max_);
        setProperty("position", position_);
        drawn_end_ = FillEnd();
        update();
    }

    void SetPosition(int position) {
        const int kept = std::clamp(position, 0, max_);
        if (kept == position_) {
            return;
        }
        position_ = kept;
        // Published for tools and tests that look at the window from outside.
        setProperty("position", position_);
        if (FillEnd() != drawn_end_) {
            RedrawFillEnd();
        }
    }
    int Position() const { return position_; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect area = event->rect();
        painter.fillRect(area, kBackground);
        const QRect inner = Inner();
        if (!inner.contains(area)) {
            DrawFrame(painter);
        }
        if (drawn_end_ <= 0 || inner.height() <= 0) {
            return;
        }
        // Only the segments that reach into the area to repaint.
        const int from = std::max(0, area.left() - inner.left());
        const int to = std::min(drawn_end_, area.right() + 1 - inner.left());
        for (int left = from / kSegmentPeriod * kSegmentPeriod; left < to; left += kSegmentPeriod) {
            const int width = std::min(kSegmentWidth, drawn_end_ - left);
            painter.fillRect(QRect(inner.left() + left, inner.top(), width, inner.height()),
                             SegmentBrush(inner));
        }
    }

    void resizeEvent(QResizeEvent* event) override {
        // A resized widget is repainted whole.
        drawn_end_ = FillEnd();
        QWidget::resizeEvent(event);
    }

    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != frame_timer_.timerId()) {
            QWidget::timerEvent(event);
            return;
        }
        frame_timer_.stop();
        if (FillEnd() != drawn_end_) {
            RedrawFillEnd();
        }
    }

  private:
    QRect Inner() const { return rect().adjusted(kInset, kInset, -kInset, -kInset); }

    // Where the segments end for the current position: the share of the inner width that the
    // position is of the maximum, as whole columns.
    int FillEnd() const {
        const int inner_width = width() - 2 * kInset;
        if (max_ == 0 || inner_width <= 0) {
            return 0;
        }
        return DrawnEnd(static_cast<int>(static_cast<long long>(inner_width) * position_ / max_));
    }

    void RedrawFillEnd() {
        if (last_redraw_.isValid() && last_redraw_.elapsed() < kFrameMilliseconds) {
            if (!frame_timer_.isActive()) {
                frame_timer_.start(static_cast<int>(kFrameMilliseconds - last_redraw_.elapsed()),
                                   this);
            }
            return;
        }
        const int end = FillEnd();
        const QRect inner = Inner();
        update(inner.left() + std::min(end, drawn_end_), inner.top(), std::abs(end - drawn_end_),
               inner.height());
        drawn_end_ = end;
        last_redraw_.start();
    }

    void DrawFrame(QPainter& painter) const {
        const QRect outline = rect();
        painter.fillRect(outline.left(), outline.top(), outline.width(), 1, kFrame);
        painter.fillRect(outline.left(), outline.bottom(), outline.width(), 1, kFrame);
        painter.fillRect(outline.left(), outline.top(), 1, outline.height(), kFrame);
        painter.fillRect(outline.right(), outline.top(), 1, outline.height(), kFrame);
    }

    // Light at the top, dark at the bottom; the same for every column.
    const QBrush& SegmentBrush(const QRect& inner) {
        if (segment_brush_height_ != inner.height()) {
            QLinearGradient shade(0, inner.top(), 0, inner.bottom());
            shade.setColorAt(0.0, QColor(0x7F, 0xB2, 0xF0));
            shade.setColorAt(0.5, QColor(0x3F, 0x80, 0xDA));
            shade.setColorAt(1.0, QColor(0x1B, 0x48, 0x94));
            segment_brush_ = QBrush(shade);
            segment_brush_height_ = inner.height();
        }
        return segment_brush_;
    }

    int max_ = 100;
    int position_ = 0;
    int drawn_end_ = 0;  // the fill end the screen shows, or is about to show
    QElapsedTimer last_redraw_;
    QBasicTimer frame_timer_;
    QBrush segment_brush_;
    int segment_brush_height_ = -1;
};

}  // namespace

ProgressBar::ProgressBar(Form& owner)
    : Control(std::make_unique<NativeControl>(owner, new ProgressBarWidget)) {}

void ProgressBar::SetMax(int max) {
    Native().As<ProgressBarWidget>().SetMax(max);
}

void ProgressBar::SetPosition(int position) {
    Native().As<ProgressBarWidget>().SetPosition(position);
}

int ProgressBar::Position() const {
    return Native().As<ProgressBarWidget>().Position();
}

}  // namespace ui
