/*
 * Builds the attachment's parameter block from a fixed character set, the password and the user
 * name. Each goes through AppendItem, and the first value that is too long ends the work.
 */
#include "db/detail/parameter_block.h"

#include <ibase.h>

#include "platform/text/ascii.h"

namespace db::detail {
namespace {

constexpr std::string_view kCharacterSet = "WIN1251";

// False when the value does not fit its length byte.
bool AppendItem(std::string& block, char code, std::string_view value) {
    // Tested before the trim, so a value of spaces alone still writes its item, with length 0.
    if (value.empty()) {
        return true;
    }
    // Trimmed before the length test, so trailing spaces don't count towards the 255 bytes.
    value = platform::text::TrimEnd(value, platform::text::IsSpaceOrControl);
    if (value.size() > 255) {
        return false;
    }
    block += code;
    block += static_cast<char>(static_cast<unsigned char>(value.size()));
    block += value;
    return true;
}

}  // namespace

ParameterBlock MakeParameterBlock(std::string_view user, std::string_view password,
                                  FileNameText file_name) {
    struct Item {
        char code;
        std::string_view name;
        std::string_view value;
    };
    const Item items[] = {{isc_dpb_lc_ctype, "lc_ctype", kCharacterSet},
                          {isc_dpb_password, "password", password},
                          {isc_dpb_user_name, "user_name", user}};
    ParameterBlock block{std::string(1, static_cast<char>(isc_dpb_version1)), {}};
    for (const Item& item : items) {
        if (!AppendItem(block.bytes, item.code, item.value)) {
            // The name views a string literal, so it outlives items.
            return {{}, item.name};
        }
    }
    if (file_name == FileNameText::Utf8) {
        block.bytes += static_cast<char>(isc_dpb_utf8_filename);
        // The zero is the item's length byte.
        block.bytes += '\0';
    }
    return block;
}

}  // namespace db::detail
