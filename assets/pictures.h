#pragma once

#include <cstdint>
#include <span>

// The product's pictures, compiled into the program from the files of this folder.
namespace assets {

std::span<const std::uint8_t> BannerJpeg();  // product banner, 411 x 89
std::span<const std::uint8_t> StripJpeg();   // background strip of the top band, 1 x 88
std::span<const std::uint8_t> IconPng();     // application icon, 32 x 32 with alpha

}  // namespace assets
