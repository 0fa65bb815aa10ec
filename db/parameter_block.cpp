/*
 * Builds the parameter block for attaching to a database: a version byte, then items made of a
 * code, a length byte and the value.
 */
#include "db/parameter_block.h"

#include <ibase.h>

#include "db/error.h"
#include "platform/text/ascii.h"

namespace db {
namespace {

constexpr std::string_view kCharacterSet = "WIN1251";

void AppendItem(std::string& block, char code, std::string_view name, std::string_view value) {
    if (value.empty()) {
        return;
    }
    value = platform::text::TrimEnd(value, platform::text::IsSpaceOrControl);
    // The length must fit one byte. "WIN1251" is stored as the code, 7 and its seven bytes.
    if (value.size() > 255) {
        throw Error("Database parameter \"" + std::string(name) + "\" is too long");
    }
    block += code;
    block += static_cast<char>(static_cast<unsigned char>(value.size()));
    block += value;
}

}  // namespace

std::string ParameterBlock(std::string_view user, std::string_view password,
                           FileNameText file_name) {
    std::string block(1, static_cast<char>(isc_dpb_version1));
    AppendItem(block, isc_dpb_lc_ctype, "lc_ctype", kCharacterSet);
    AppendItem(block, isc_dpb_password, "password", password);
    AppendItem(block, isc_dpb_user_name, "user_name", user);
    if (file_name == FileNameText::Utf8) {
        // This item works by its presence, so its length is zero and no value follows.
        block += static_cast<char>(isc_dpb_utf8_filename);
        block += '\0';
    }
    return block;
}

}  // namespace db
