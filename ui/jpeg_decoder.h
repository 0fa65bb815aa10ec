#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ui {

// A decoded picture: rows top to bottom, three bytes (red, green, blue) per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes a JPEG file held in memory into RGB pixels. Corrupt or truncated data is rejected with
// std::runtime_error carrying the decoder's own message: libjpeg's (which rejects even data it
// only warns about) with the Qt backend, the Windows Imaging Component's error with Win32.
Picture DecodeJpeg(std::span<const std::uint8_t> data);

}  // namespace ui
