#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Window-toolkit value types, in client pixels at 96 dots per inch.

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct Font {
    std::string family;
    int points = 8;
};

}  // namespace ui
