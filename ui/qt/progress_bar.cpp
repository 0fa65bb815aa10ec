/*
 * Paints a segmented progress bar, redrawing just the strip that a step changes. The setters
 * compare the fill's end before and after the model takes a value, and paintEvent then draws
 * whatever part of the bar Qt asks for. Fill positions count from the left edge of the inner
 * rectangle, inside the frame. The model learns the widget's width in resizeEvent.
 */
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cstdlib>

#include "ui/qt/progress_bar_widget.h"

namespace ui {

namespace {

constexpr int kInset = ProgressModel::kInset;
constexpr int kSegmentPeriod = ProgressModel::kSegmentWidth + ProgressModel::kSegmentGap;

const QColor kBackground(0xF4, 0xF7, 0xFC);
const QColor kFrame(0x8F, 0xA3, 0xC0);

}  // namespace

ProgressBarWidget::ProgressBarWidget() {
    // The paint covers every pixel, so nothing behind the bar needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressBarWidget::SetMax(int max) {
    // Read before the model changes, since afterwards FillEnd gives the new end.
    const int drawn_end = model_.FillEnd();
    if (model_.SetMax(max)) {
        RepaintColumns(drawn_end, model_.FillEnd());
    }
}

void ProgressBarWidget::SetPosition(int position) {
    const int drawn_end = model_.FillEnd();
    if (model_.SetPosition(position)) {
        RepaintColumns(drawn_end, model_.FillEnd());
    }
}

void ProgressBarWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, kBackground);
    const QRect inner = Inner();
    // An area wholly inside the inner rectangle cannot touch the frame, so an ordinary step skips
    // it.
    if (!inner.contains(area)) {
        DrawFrame(painter);
    }
    const int fill_end = model_.FillEnd();
    if (fill_end <= 0 || inner.height() <= 0) {
        return;
    }
    // Only the segments that reach into the area to repaint.
    const int from = std::max(0, area.left() - inner.left());
    // QRect::right() is the last column itself, so one is added to get an end that is excluded.
    const int to = std::min(fill_end, area.right() + 1 - inner.left());
    // Rounds down to the start of a segment. With a period of 10, a repaint from column 27 starts
    // at 20, so a segment partly inside the area is still drawn.
    for (int left = from / kSegmentPeriod * kSegmentPeriod; left < to; left += kSegmentPeriod) {
        // Cuts the last segment at the fill's end: with segments of 8, one starting at 20 under a
        // fill ending at 25 is 5 wide.
        const int width = std::min(ProgressModel::kSegmentWidth, fill_end - left);
        painter.fillRect(QRect(inner.left() + left, inner.top(), width, inner.height()),
                         SegmentBrush(inner));
    }
}

void ProgressBarWidget::resizeEvent(QResizeEvent* event) {
    model_.SetWidth(width());
    QWidget::resizeEvent(event);
}

QRect ProgressBarWidget::Inner() const {
    return rect().adjusted(kInset, kInset, -kInset, -kInset);
}

void ProgressBarWidget::RepaintColumns(int from_end, int to_end) {
    const QRect inner = Inner();
    // Works for a growing and a shrinking fill: going from 40 to 25 repaints 15 columns starting
    // at 25.
    update(inner.left() + std::min(from_end, to_end), inner.top(), std::abs(to_end - from_end),
           inner.height());
}

void ProgressBarWidget::DrawFrame(QPainter& painter) const {
    const QRect outline = rect();
    painter.fillRect(outline.left(), outline.top(), outline.width(), 1, kFrame);
    painter.fillRect(outline.left(), outline.bottom(), outline.width(), 1, kFrame);
    painter.fillRect(outline.left(), outline.top(), 1, outline.height(), kFrame);
    painter.fillRect(outline.right(), outline.top(), 1, outline.height(), kFrame);
}

// Light at the top, dark at the bottom; the same for every column.
const QBrush& ProgressBarWidget::SegmentBrush(const QRect& inner) {
    // The gradient runs vertically from a fixed top, so the height alone decides whether the
    // cached brush still fits. The initial -1 makes the first call build it.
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

}  // namespace ui
