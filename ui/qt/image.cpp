/*
 * Shows a picture at its own size or stretched over the widget. QtImage passes each setting to
 * ImageWidget, which keeps its own pixels and paints from them.
 */
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "ui/qt/widget_control.h"

namespace ui {

namespace {

class ImageWidget final : public QWidget {
  public:
    // Rows are packed without padding, so the row length is passed: a row of 5 pixels takes 15
    // bytes, where QImage would otherwise expect 16.
    void SetPicture(const Picture& picture) {
        // QImage keeps a pointer to foreign pixels, so the copy detaches it from the picture.
        image_ = QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                        QImage::Format_RGB888)
                     .copy();
        FitToPicture();
        // Needed even after FitToPicture, because a new picture of the same size causes no resize
        // and so no repaint.
        update();
    }
    void SetStretch(bool stretch) {
        stretch_ = stretch;
        update();
    }
    void SetAutoSize(bool auto_size) {
        auto_size_ = auto_size;
        FitToPicture();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) {
            return;
        }
        QPainter painter(this);
        if (stretch_) {
            // Fills the whole widget without keeping the picture's proportions.
            painter.drawImage(rect(), image_);
        } else {
            painter.drawImage(0, 0, image_);
        }
    }

  private:
    void FitToPicture() {
        // A null image measures 0 by 0, so without this check the widget would shrink to nothing.
        if (auto_size_ && !image_.isNull()) {
            resize(image_.size());
        }
    }

    QImage image_;
    bool stretch_ = false;
    bool auto_size_ = false;
};

class QtImage final : public WidgetControl<NativeImage> {
  public:
    explicit QtImage(Form& owner) : WidgetControl(owner, new ImageWidget) {}

    void SetPicture(const Picture& picture) override { As<ImageWidget>().SetPicture(picture); }
    void SetStretch(bool stretch) override { As<ImageWidget>().SetStretch(stretch); }
    void SetAutoSize(bool auto_size) override { As<ImageWidget>().SetAutoSize(auto_size); }
};

}  // namespace

std::unique_ptr<NativeImage> MakeNativeImage(Form& owner) {
    return std::make_unique<QtImage>(owner);
}

}  // namespace ui
