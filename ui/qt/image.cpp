#include "ui/image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "ui/qt/native_control.h"

namespace ui {

namespace {

class ImageWidget final : public QWidget {
  public:
    void SetPicture(const Picture& picture) {
        // QImage keeps a pointer to foreign pixels, so the copy detaches it from the picture.
        image_ = QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                        QImage::Format_RGB888)
                     .copy();
        FitToPicture();
        update();
    }
    void SetStretch(bool stretch) {
        stretch_ = stretch;
        update();
    }
    bool Stretch() const { return stretch_; }
    void SetAutoSize(bool autoSize) {
        autoSize_ = autoSize;
        FitToPicture();
    }
    bool AutoSize() const { return autoSize_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) {
            return;
        }
        QPainter painter(this);
        if (stretch_) {
            painter.drawImage(rect(), image_);
        } else {
            painter.drawImage(0, 0, image_);
        }
    }

  private:
    void FitToPicture() {
        if (autoSize_ && !image_.isNull()) {
            resize(image_.size());
        }
    }

    QImage image_;
    bool stretch_ = false;
    bool autoSize_ = false;
};

}  // namespace

Image::Image(Form& owner) : Control(std::make_unique<NativeControl>(owner, new ImageWidget)) {}

void Image::SetPicture(const Picture& picture) {
    Native().As<ImageWidget>().SetPicture(picture);
}

void Image::SetStretch(bool stretch) {
    Native().As<ImageWidget>().SetStretch(stretch);
}

bool Image::Stretch() const {
    return Native().As<ImageWidget>().Stretch();
}

void Image::SetAutoSize(bool autoSize) {
    Native().As<ImageWidget>().SetAutoSize(autoSize);
}

bool Image::AutoSize() const {
    return Native().As<ImageWidget>().AutoSize();
}

}  // namespace ui
