#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// A decoded picture: rows top to bottom, three bytes (red, green, blue) per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    struct Pixel {
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
    };
    Pixel At(int x, int y) const {
        const auto offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            3;
        return Pixel{rgb[offset], rgb[offset + 1], rgb[offset + 2]};
    }
};

}  // namespace ui
