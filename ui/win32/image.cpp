#include "ui/image.h"

#include <cstring>
#include <stdexcept>

#include "ui/win32/native.h"

namespace ui {

namespace {

constexpr wchar_t kImageClass[] = L"VortalonImage";

// A picture as GDI draws it: rows top to bottom, blue-green-red, each row padded to 4 bytes.
struct DeviceIndependentPicture {
    BITMAPINFO header{};
    std::vector<std::uint8_t> bits;
    bool stretch = false;
    bool auto_size = false;

    int Width() const { return header.bmiHeader.biWidth; }
    int Height() const { return -header.bmiHeader.biHeight; }
};

void Paint(HWND window) {
    PAINTSTRUCT paint{};
    HDC device = BeginPaint(window, &paint);
    const auto* picture =
        reinterpret_cast<const DeviceIndependentPicture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (picture != nullptr && !picture->bits.empty()) {
        RECT client{};
        GetClientRect(window, &client);
        const int width = picture->stretch ? client.right : picture->Width();
        const int height = picture->stretch ? client.bottom : picture->Height();
        SetStretchBltMode(device, COLORONCOLOR);
        StretchDIBits(device, 0, 0, width, height, 0, 0, picture->Width(), picture->Height(),
                      picture->bits.data(), &picture->header, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK ImageProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture covers what it draws; the form's colour shows elsewhere
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// The control's window with the picture it draws; the picture outlives the window.
class ImageWindow final : public NativeControl {
  public:
    explicit ImageWindow(Form& owner)
        : NativeControl(owner, RegisterWindowClass(kImageClass, ImageProcedure), 0) {
        SetWindowLongPtrW(Window(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&picture_));
    }
    ~ImageWindow() override {
        if (IsWindow(Window())) {
            SetWindowLongPtrW(Window(), GWLP_USERDATA, 0);
        }
    }
    ImageWindow(const ImageWindow&) = delete;
    ImageWindow& operator=(const ImageWindow&) = delete;

    void SetPicture(const Picture& picture) {
        const auto row_bytes = static_cast<std::size_t>(picture.width) * 3;
        const std::size_t stride = (row_bytes + 3) & ~std::size_t{3};
        std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(picture.height));
        for (std::size_t row = 0; row < static_cast<std::size_t>(picture.height); ++row) {
            const std::uint8_t* from = picture.rgb.data() + row * row_bytes;
            std::uint8_t* to = bits.data() + row * stride;
            for (std::size_t pixel = 0; pixel < row_bytes; pixel += 3) {
                to[pixel] = from[pixel + 2];
                to[pixel + 1] = from[pixel + 1];
                to[pixel + 2] = from[pixel];
            }
        }
        BITMAPINFOHEADER& header = picture_.header.bmiHeader;
        header.biSize = sizeof(header);
        header.biWidth = picture.width;
        header.biHeight = -picture.height;  // top-down rows
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        picture_.bits = std::move(bits);
        FitToPicture();
        InvalidateRect(Window(), nullptr, FALSE);
    }
    void SetStretch(bool stretch) {
        picture_.stretch = stretch;
        InvalidateRect(Window(), nullptr, FALSE);
    }
    void SetAutoSize(bool auto_size) {
        picture_.auto_size = auto_size;
        FitToPicture();
    }

  private:
    void FitToPicture() {
        if (picture_.auto_size && !picture_.bits.empty()) {
            SetWindowPos(Window(), nullptr, 0, 0, picture_.Width(), picture_.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    DeviceIndependentPicture picture_;
};

}  // namespace

Image::Image(Form& owner) : Control(std::make_unique<ImageWindow>(owner)) {}

void Image::SetPicture(const Picture& picture) {
    static_cast<ImageWindow&>(Native()).SetPicture(picture);
}

void Image::SetStretch(bool stretch) {
    static_cast<ImageWindow&>(Native()).SetStretch(stretch);
}

void Image::SetAutoSize(bool auto_size) {
    static_cast<ImageWindow&>(Native()).SetAutoSize(auto_size);
}

}  // namespace ui
