#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "ui/progress_model.h"
#include "ui/qt/widget_control.h"

namespace ui {

namespace {

constexpr int kInset = ProgressModel::kInset;
constexpr int kSegmentPeriod = ProgressModel::kSegmentWidth + ProgressModel::kSegmentGap;

const QColor kBackground(0xF4, 0xF7, 0xFC);
const QColor kFrame(0x8F, 0xA3, 0xC0);

// A bar that pays for its pixels only when they change: a repaint is asked for only when the
// drawn step changes, and only for the columns between the old and the new end of the fill.
class ProgressBarWidget final : public QWidget {
  public:
    ProgressBarWidget() {
        // The paint covers every pixel, so nothing behind the bar needs drawing first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        Publish();
    }

    void SetMax(int max) {
        const int drawn_end = model_.FillEnd();
        const bool moved = model_.SetMax(max);
        Publish();
        if (moved) {
            RepaintColumns(drawn_end, model_.FillEnd());
        }
    }

    void SetPosition(int position) {
        const int drawn_end = model_.FillEnd();
        const int before = model_.Position();
        const bool moved = model_.SetPosition(position);
        if (model_.Position() != before) {
            // Published for tools and tests that look at the window from outside.
            setProperty("position", model_.Position());
        }
        if (moved) {
            RepaintColumns(drawn_end, model_.FillEnd());
        }
    }

    int Position() const { return model_.Position(); }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect area = event->rect();
        painter.fillRect(area, kBackground);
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

    void resizeEvent(QResizeEvent* event) override {
        // A resized widget is repainted whole.
        model_.SetWidth(width());
        QWidget::resizeEvent(event);
    }

  private:
    QRect Inner() const { return rect().adjusted(kInset, kInset, -kInset, -kInset); }

    void Publish() {
        setProperty("max", model_.Max());
        setProperty("position", model_.Position());
    }

    void RepaintColumns(int from_end, int to_end) {
        const QRect inner = Inner();
        update(inner.left() + std::min(from_end, to_end), inner.top(), std::abs(to_end - from_end),
               inner.height());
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

    ProgressModel model_;
    QBrush segment_brush_;
    int segment_brush_height_ = -1;
};

class QtProgressBar final : public WidgetControl<NativeProgressBar> {
  public:
    explicit QtProgressBar(Form& owner) : WidgetControl(owner, new ProgressBarWidget) {}

    void SetMax(int max) override { As<ProgressBarWidget>().SetMax(max); }
    void SetPosition(int position) override { As<ProgressBarWidget>().SetPosition(position); }
    int Position() const override { return As<ProgressBarWidget>().Position(); }
};

}  // namespace

std::unique_ptr<NativeProgressBar> MakeNativeProgressBar(Form& owner) {
    return std::make_unique<QtProgressBar>(owner);
}

}  // namespace ui
