#include "ui/jpeg_decoder.h"

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace ui {

namespace {

using Microsoft::WRL::ComPtr;

// COM for this thread for as long as the decoding runs; a thread that has it already keeps it.
class ComScope {
  public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    HRESULT result_;
};

void Check(HRESULT result, const char* step) {
    if (FAILED(result)) {
        char code[16];
        std::snprintf(code, sizeof(code), "%08lX", static_cast<unsigned long>(result));
        throw std::runtime_error(std::string("JPEG data cannot be decoded (") + step +
                                 ", error 0x" + code + ")");
    }
}

}  // namespace

// The Windows Imaging Component decodes and converts straight to the picture's red-green-blue
// rows; the image converts them once more, to what GDI draws.
Picture DecodeJpeg(std::span<const std::uint8_t> data) {
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_PPV_ARGS(&factory)),
          "imaging component");
    ComPtr<IWICStream> stream;
    Check(factory->CreateStream(&stream), "stream");
    // The stream only reads the bytes, whatever its signature says.
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(data.data()),
                                       static_cast<DWORD>(data.size())),
          "stream");
    ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, &decoder), "decoder");
    Check(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnLoad), "header");
    ComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame), "frame");
    ComPtr<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(&converter), "converter");
    Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppRGB, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom),
          "conversion");
    UINT width = 0;
    UINT height = 0;
    Check(converter->GetSize(&width, &height), "size");
    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    const UINT row_bytes = width * 3;
    picture.rgb.resize(static_cast<std::size_t>(row_bytes) * height);
    Check(converter->CopyPixels(nullptr, row_bytes, static_cast<UINT>(picture.rgb.size()),
                                picture.rgb.data()),
          "pixels");
    return picture;
}

}  // namespace ui
