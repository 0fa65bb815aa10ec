#include "ui/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace ui {

namespace {

// libjpeg reports errors through these callbacks, which must not return. They jump back to the
// decoding function, whose frame owns nothing that needs destroying.
struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

ErrorManager& ManagerOf(j_common_ptr info) {
    // base is the first member, so libjpeg's pointer to it points at the whole manager.
    return *reinterpret_cast<ErrorManager*>(info->err);
}

[[noreturn]] void OnError(j_common_ptr info) {
    ErrorManager& manager = ManagerOf(info);
    (*info->err->format_message)(info, manager.message);
    std::longjmp(manager.jump, 1);
}

// Warnings mean damaged data that libjpeg would paper over (grey rows for a truncated file);
// a damaged picture is rejected instead.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0) {
        OnError(info);
    }
}

// Owns libjpeg's decompression state and the error manager it reports to.
struct Decompressor {
    Decompressor() {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = OnError;
        errors.base.emit_message = OnMessage;
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    ErrorManager errors;
    jpeg_decompress_struct info{};
};

// Holds only trivially destructible locals, so a jump out of libjpeg skips no destructor.
bool Decode(jpeg_decompress_struct* info, ErrorManager* errors, const std::uint8_t* data,
            unsigned long size, Picture* picture) {
    if (setjmp(errors->jump) != 0) {
        return false;
    }
    jpeg_mem_src(info, data, size);
    jpeg_read_header(info, TRUE);
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    picture->width = static_cast<int>(info->output_width);
    picture->height = static_cast<int>(info->output_height);
    const std::size_t row_bytes = static_cast<std::size_t>(info->output_width) * 3;
    picture->rgb.resize(row_bytes * info->output_height);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = picture->rgb.data() + row_bytes * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

Picture DecodeJpeg(std::span<const std::uint8_t> data) {
    Decompressor decompressor;
    Picture picture;
    if (!Decode(&decompressor.info, &decompressor.errors, data.data(),
                static_cast<unsigned long>(data.size()), &picture)) {
        throw std::runtime_error(decompressor.errors.message);
    }
    return picture;
}

}  // namespace ui
