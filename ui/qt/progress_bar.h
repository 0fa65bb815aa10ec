#pragma once

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "ui/progress_model.h"

namespace ui {

// The bar draws the window's ProgressModel and pays for its pixels only when they change: a
// repaint is asked for only when the drawn step changes, and only for the columns between the
// old and the new end of the fill.
class ProgressBarWidget final : public QWidget {
    Q_OBJECT
    // For tools and tests that look at the window from outside. Read when asked: a property
    // stored on every step would cost the pass more than the rest of the window's work.
    Q_PROPERTY(int max READ Max)
    Q_PROPERTY(int position READ Position)

  public:
    explicit ProgressBarWidget(ProgressModel& model) : model_(model) {
        // The paint covers every pixel, so nothing behind the bar needs drawing first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    int Max() const { return model_.Max(); }
    int Position() const { return model_.Position(); }

    void RepaintColumns(int from_end, int to_end) {
        const QRect inner = Inner();
        update(inner.left() + std::min(from_end, to_end), inner.top(), std::abs(to_end - from_end),
               inner.height());
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect area = event->rect();
        painter.fillRect(area, kBarBackground);
        const QRect inner = Inner();
        if (!inner.contains(area)) {
            DrawFrame(painter);
        }
        const int fill_end = model_.FillEnd();
        if (fill_end <= 0 || inner.height() <= 0) {
            return;
        }
        // Only the segments that reach into the area to repaint.
        const int from = std::max(0, area.left() - inner.left());
        const int to = std::min(fill_end, area.right() + 1 - inner.left());
        for (int left = from / kSegmentPeriod * kSegmentPeriod; left < to; left += kSegmentPeriod) {
            const int width = std::min(ProgressModel::kSegmentWidth, fill_end - left);
            painter.fillRect(QRect(inner.left() + left, inner.top(), width, inner.height()),
                             SegmentBrush(inner));
        }
    }

    // A resized widget is repainted whole.
    void resizeEvent(QResizeEvent* event) override {
        model_.SetWidth(width());
        QWidget::resizeEvent(event);
    }

  private:
    static constexpr int kInset = ProgressModel::kInset;
    static constexpr int kSegmentPeriod = ProgressModel::kSegmentWidth + ProgressModel::kSegmentGap;
    static inline const QColor kBarBackground{0xF4, 0xF7, 0xFC};
    static inline const QColor kBarFrame{0x8F, 0xA3, 0xC0};

    QRect Inner() const { return rect().adjusted(kInset, kInset, -kInset, -kInset); }

    void DrawFrame(QPainter& painter) const {
        const QRect outline = rect();
        painter.fillRect(outline.left(), outline.top(), outline.width(), 1, kBarFrame);
        painter.fillRect(outline.left(), outline.bottom(), outline.width(), 1, kBarFrame);
        painter.fillRect(outline.left(), outline.top(), 1, outline.height(), kBarFrame);
        painter.fillRect(outline.right(), outline.top(), 1, outline.height(), kBarFrame);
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

    ProgressModel& model_;
    QBrush segment_brush_;
    int segment_brush_height_ = -1;
};

}  // namespace ui
