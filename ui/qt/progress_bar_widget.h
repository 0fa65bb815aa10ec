#pragma once

#include <QBrush>
#include <QRect>
#include <QWidget>

#include "ui/progress_model.h"

class QPainter;
class QPaintEvent;
class QResizeEvent;

namespace ui {

// A bar that pays for its pixels only when they change: a repaint is asked for only when the
// drawn step changes, and only for the columns between the old and the new end of the fill.
class ProgressBarWidget final : public QWidget {
    Q_OBJECT
    // For tools and tests that look at the window from outside. Read when asked: a property
    // stored on every step would cost the pass more than the rest of the window's work.
    Q_PROPERTY(int max READ Max)
    Q_PROPERTY(int position READ Position)

  public:
    ProgressBarWidget();

    void SetMax(int max);
    void SetPosition(int position);
    int Max() const { return model_.Max(); }
    int Position() const { return model_.Position(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A resized widget is repainted whole.
    void resizeEvent(QResizeEvent* event) override;

  private:
    QRect Inner() const;
    void RepaintColumns(int from_end, int to_end);
    void DrawFrame(QPainter& painter) const;
    const QBrush& SegmentBrush(const QRect& inner);

    ProgressModel model_;
    QBrush segment_brush_;
    int segment_brush_height_ = -1;
};

}  // namespace ui
