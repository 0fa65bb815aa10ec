/*
 * Shows a decoded picture in a window of its own on a form. SetPicture converts the pixels once
 * into the layout GDI draws and invalidates the window; WM_PAINT then finds the same struct
 * through the window's attached state and draws it, stretched or at its own size. The setters and
 * the window procedure share that one struct and meet only through it.
 */
#include <cstdint>
#include <vector>

#include "ui/win32/window.h"

namespace ui {

namespace {

constexpr wchar_t kImageClass[] = L"VortalonImage";

// A picture as GDI draws it: rows top to bottom, blue-green-red, each row padded to 4 bytes.
struct DeviceIndependentPicture {
    BITMAPINFO header{};
    std::vector<std::uint8_t> bits;
    // Read at each painting; the bits are the same either way, so a change needs a repaint but no
    // new conversion.
    bool stretch = false;
    bool auto_size = false;

    int Width() const { return header.bmiHeader.biWidth; }
    // The header holds the height negated, so the sign is turned back here.
    int Height() const { return -header.bmiHeader.biHeight; }

    // The one conversion between the decoded picture (red-green-blue) and what GDI draws.
    void Take(const Picture& picture) {
        const auto row_bytes = static_cast<std::size_t>(picture.width) * 3;
        // Rounds up to a multiple of 4: a width of 5 has 15 bytes and a stride of 16, a width of 4
        // has 12 and keeps 12.
        const std::size_t stride = (row_bytes + 3) & ~std::size_t{3};
        // Filled apart and moved in at the end, so that a failed allocation leaves the old header
        // and bits matching each other.
        std::vector<std::uint8_t> converted(stride * static_cast<std::size_t>(picture.height));
        for (std::size_t row = 0; row < static_cast<std::size_t>(picture.height); ++row) {
            const std::uint8_t* from = picture.rgb.data() + row * row_bytes;
            std::uint8_t* to = converted.data() + row * stride;
            for (std::size_t pixel = 0; pixel < row_bytes; pixel += 3) {
                to[pixel] = from[pixel + 2];
                to[pixel + 1] = from[pixel + 1];
                to[pixel + 2] = from[pixel];
            }
        }
        BITMAPINFOHEADER& info = header.bmiHeader;
        info.biSize = sizeof(info);
        info.biWidth = picture.width;
        info.biHeight = -picture.height;  // top-down rows
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biCompression = BI_RGB;
        bits = std::move(converted);
    }
};

void Paint(HWND window, const DeviceIndependentPicture* picture) {
    PAINTSTRUCT paint{};
    HDC device = BeginPaint(window, &paint);
    // Without bits nothing is drawn, but BeginPaint and EndPaint still run: they validate the
    // window, and without them WM_PAINT would keep coming.
    if (picture != nullptr && !picture->bits.empty()) {
        RECT client{};
        GetClientRect(window, &client);
        const int width = picture->stretch ? client.right : picture->Width();
        const int height = picture->stretch ? client.bottom : picture->Height();
        // Shrinking drops the surplus rows and columns instead of blending their colours.
        SetStretchBltMode(device, COLORONCOLOR);
        StretchDIBits(device, 0, 0, width, height, 0, 0, picture->Width(), picture->Height(),
                      picture->bits.data(), &picture->header, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK ImageProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto* picture = StateOf<const DeviceIndependentPicture>(window, message, lparam);
    switch (message) {
        case WM_PAINT:
            Paint(window, picture);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture covers what it draws; the form's colour shows elsewhere
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Comes before the window among the image's bases, so that the picture outlives the window.
struct PictureHolder {
    DeviceIndependentPicture picture;
};

class Win32Image final : private PictureHolder, public WindowControl<NativeImage> {
  public:
    explicit Win32Image(Form& owner)
        : WindowControl(owner, RegisterWindowClass(kImageClass, ImageProcedure), 0, &picture) {}

    void SetPicture(const Picture& decoded) override {
        picture.Take(decoded);
        FitToPicture();
        InvalidateRect(Window(), nullptr, FALSE);
    }
    void SetStretch(bool stretch) override {
        picture.stretch = stretch;
        InvalidateRect(Window(), nullptr, FALSE);
    }
    // Turning it off leaves the window at its present size.
    void SetAutoSize(bool auto_size) override {
        picture.auto_size = auto_size;
        FitToPicture();
    }

  private:
    void FitToPicture() {
        // Without a picture the header's size is 0 by 0, which would shrink the window to nothing.
        if (picture.auto_size && !picture.bits.empty()) {
            SetWindowPos(Window(), nullptr, 0, 0, picture.Width(), picture.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
};

}  // namespace

std::unique_ptr<NativeImage> MakeNativeImage(Form& owner) {
    return std::make_unique<Win32Image>(owner);
}

}  // namespace ui
