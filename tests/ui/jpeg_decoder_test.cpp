#include "ui/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "pixel_at.h"

namespace {

using ui_test::PixelAt;
using ui_test::Rgb;

// The gradient that assets/draw-pictures.sh draws behind the banner and into the strip.
constexpr Rgb kGradientTop{0x3F, 0x80, 0xDA};
constexpr Rgb kGradientBottom{0x1B, 0x48, 0x94};

// JPEG compression moves colours a little.
void ExpectNear(Rgb actual, Rgb expected, int tolerance = 4) {
    EXPECT_LE(std::abs(actual.red - expected.red), tolerance);
    EXPECT_LE(std::abs(actual.green - expected.green), tolerance);
    EXPECT_LE(std::abs(actual.blue - expected.blue), tolerance);
}

TEST(JpegDecoder, DecodesTheStripAsTheBannersGradient) {
    const ui::Picture strip = ui::DecodeJpeg(assets::StripJpeg());
    ASSERT_EQ(strip.width, 1);
    ASSERT_EQ(strip.height, 88);
    ASSERT_EQ(strip.rgb.size(), 88u * 3);
    ExpectNear(PixelAt(strip, 0, 0), kGradientTop);
    ExpectNear(PixelAt(strip, 0, 87), kGradientBottom);
    // Darkening downwards, row by row.
    for (int y = 1; y < strip.height; ++y) {
        EXPECT_LE(PixelAt(strip, 0, y).blue, PixelAt(strip, 0, y - 1).blue + 1) << "row " << y;
    }
}

TEST(JpegDecoder, DecodesTheBannerWhoseRightEdgeMeetsTheStrip) {
    const ui::Picture banner = ui::DecodeJpeg(assets::BannerJpeg());
    const ui::Picture strip = ui::DecodeJpeg(assets::StripJpeg());
    ASSERT_EQ(banner.width, 411);
    ASSERT_EQ(banner.height, 89);
    ExpectNear(PixelAt(banner, 410, 0), kGradientTop);
    ExpectNear(PixelAt(banner, 410, 88), kGradientBottom);
    // The strip continues the banner to the window's right edge without a visible seam.
    for (int y : {10, 44, 80}) {
        ExpectNear(PixelAt(banner, 410, y), PixelAt(strip, 0, y * 88 / 89), 6);
    }
    // The product name is drawn in white on the band.
    int white_pixels = 0;
    for (int y = 0; y < banner.height; ++y) {
        for (int x = 90; x < 300; ++x) {
            const auto pixel = PixelAt(banner, x, y);
            white_pixels += pixel.red > 240 && pixel.green > 240 && pixel.blue > 240 ? 1 : 0;
        }
    }
    EXPECT_GT(white_pixels, 500);
}

std::vector<std::uint8_t> Banner() {
    const auto bytes = assets::BannerJpeg();
    return {bytes.begin(), bytes.end()};
}

// Damaged data and the message libjpeg gives for it: an error, or a warning about data it
// would otherwise paper over, which the decoder turns into an error.
struct CorruptCase {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* message;
    friend std::ostream& operator<<(std::ostream& out, const CorruptCase& c) {
        return out << c.name;
    }
};

class CorruptJpeg : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptJpeg, IsRejectedWithLibjpegsMessage) {
    try {
        ui::DecodeJpeg(GetParam().data);
        FAIL() << "decoded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Data, CorruptJpeg,
    testing::Values(CorruptCase{"Empty", {}, "Empty input file"},
                    CorruptCase{"NotAJpeg",
                                {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0},
                                "Not a JPEG file: starts with 0x47 0x49"},
                    CorruptCase{"HeaderOnly",
                                [] {
                                    auto data = Banner();
                                    data.resize(300);
                                    return data;
                                }(),
                                "Premature end of JPEG file"},
                    CorruptCase{"TruncatedScan",
                                [] {
                                    auto data = Banner();
                                    data.resize(data.size() / 2);
                                    return data;
                                }(),
                                "Premature end of JPEG file"},
                    CorruptCase{"DamagedScan",
                                [] {
                                    auto data = Banner();
                                    // Overwrite a stretch of entropy-coded data in the middle.
                                    for (std::size_t i = data.size() / 2; i < data.size() / 2 + 64;
                                         ++i) {
                                        data[i] = 0xFF;
                                    }
                                    return data;
                                }(),
                                "Corrupt JPEG data: premature end of data segment"}),
    [](const testing::TestParamInfo<CorruptCase>& param) { return param.param.name; });

}  // namespace
