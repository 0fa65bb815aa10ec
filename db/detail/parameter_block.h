#pragma once

#include <string>
#include <string_view>

namespace db::detail {

// How the client library is to read the database's file name.
enum class FileNameText {
    System,  // in the system's narrow text (the ANSI code page on Windows), the library's default
    Utf8,    // in UTF-8, whatever the locale says: the item isc_dpb_utf8_filename
};

// The database parameter block of an attachment: version 1, then the items lc_ctype "WIN1251",
// password and user_name, each as its code, one length byte and the value, and for a UTF-8 file
// name the item that says so (no value). An empty value leaves its item out; a value loses the
// spaces and control characters (bytes below 33) at its end.
struct ParameterBlock {
    std::string bytes;
    // The name of the first item whose value is over 255 bytes; the bytes are empty then.
    std::string_view too_long_item;
};

ParameterBlock MakeParameterBlock(std::string_view user, std::string_view password,
                                  FileNameText file_name = FileNameText::System);

}  // namespace db::detail
