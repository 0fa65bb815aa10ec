/*
 * Forwards picture settings to the native image; the unchecked cast in NativeAs holds because the
 * constructor creates exactly that kind.
 */
#include "ui/image.h"

#include "ui/backend.h"

namespace ui {

Image::Image(Form& owner) : Control(MakeNativeImage(owner)) {}

void Image::SetPicture(const Picture& picture) {
    NativeAs<NativeImage>().SetPicture(picture);
}

void Image::SetStretch(bool stretch) {
    NativeAs<NativeImage>().SetStretch(stretch);
}

void Image::SetAutoSize(bool auto_size) {
    NativeAs<NativeImage>().SetAutoSize(auto_size);
}

}  // namespace ui
