#include "ui/error_text.h"

namespace ui {

std::string WithFullStop(std::string_view message) {
    std::string text{message};
    // Compared as an unsigned byte: the bytes of non-ASCII letters count as above ".".
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

}  // namespace ui
