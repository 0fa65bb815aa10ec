#include "ui/progress_bar.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "ui/qt/native_control.h"

namespace ui {

namespace {

constexpr int kSegmentWidth = 8;
constexpr int kSegmentGap = 2;
constexpr int kInset = 2;  // frame line and a pixel of padding

class ProgressBarWidget final : public QWidget {
  public:
    ProgressBarWidget() {
        setProperty("max", max_);
        setProperty("position", position_);
    }

    void SetMax(int max) {
        if (max < 0) {
            throw std::out_of_range("Progress bar maximum out of range");
        }
        max_ = max;
        setProperty("max", max_);
        SetPosition(position_);
        update();
    }

    void SetPosition(int position) {
        position_ = std::clamp(position, 0, max_);
        // Published for tools and tests that look at the window from outside.
        setProperty("position", position_);
        update();
    }
    int Position() const { return position_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF4, 0xF7, 0xFC));
        painter.setPen(QColor(0x8F, 0xA3, 0xC0));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));

        const QRect inner = rect().adjusted(kInset, kInset, -kInset, -kInset);
        if (max_ == 0 || inner.width() <= 0 || inner.height() <= 0) {
            return;
        }
        const auto filled =
            static_cast<int>(static_cast<long long>(inner.width()) * position_ / max_);
        QLinearGradient shade(0, inner.top(), 0, inner.bottom());
        shade.setColorAt(0.0, QColor(0x7F, 0xB2, 0xF0));
        shade.setColorAt(0.5, QColor(0x3F, 0x80, 0xDA));
        shade.setColorAt(1.0, QColor(0x1B, 0x48, 0x94));
        painter.setClipRect(inner);
        for (int left = 0; left < filled; left += kSegmentWidth + kSegmentGap) {
            const int width = std::min(kSegmentWidth, filled - left);
            painter.fillRect(QRect(inner.left() + left, inner.top(), width, inner.height()), shade);
        }
    }

  private:
    int max_ = 100;
    int position_ = 0;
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
