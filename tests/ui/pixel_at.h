#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/jpeg_decoder.h"

namespace ui_test {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The pixel of a decoded picture at column x, row y.
inline Rgb PixelAt(const ui::Picture& picture, int x, int y) {
    const auto offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                         static_cast<std::size_t>(x)) *
                        3;
    return Rgb{picture.rgb[offset], picture.rgb[offset + 1], picture.rgb[offset + 2]};
}

}  // namespace ui_test
