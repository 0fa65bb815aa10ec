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

    // The toolkit's colour number: red in the low byte, then green, then blue.
    static constexpr Color FromToolkit(std::uint32_t value) {
        return Color{static_cast<std::uint8_t>(value & 0xFFu),
                     static_cast<std::uint8_t>((value >> 8) & 0xFFu),
                     static_cast<std::uint8_t>((value >> 16) & 0xFFu)};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

struct Font {
    std::string family;
    int points = 8;
};

}  // namespace ui
