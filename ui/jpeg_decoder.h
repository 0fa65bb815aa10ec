#pragma once

#include <cstdint>
#include <span>

#include "ui/picture.h"

namespace ui {

// Decodes a JPEG file held in memory into RGB pixels. Corrupt or truncated data, and data that
// libjpeg only warns about, is rejected with std::runtime_error carrying libjpeg's own message.
Picture DecodeJpeg(std::span<const std::uint8_t> data);

}  // namespace ui
