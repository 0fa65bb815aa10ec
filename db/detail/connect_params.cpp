/*
 * Keeps connection settings as "name=value" texts and encodes them into the byte block that the
 * client library takes. SetConnectParam edits one entry of the list, and EncodeConnectParams walks
 * all of it. Both compare names in the form CanonicalName gives. An unknown name is refused only
 * at encoding, not when it is set.
 */
#include "db/detail/connect_params.h"

#include <ibase.h>

#include <algorithm>

#include "db/error.h"
#include "platform/text.h"

namespace db::detail {
namespace {

std::string_view StripControls(std::string_view text) {
    return platform::text::Trim(text, [](char c) { return static_cast<unsigned char>(c) < 33; });
}

// The entry's name as the parameter block knows it: stripped, without the prefix, lower case.
std::string CanonicalName(std::string_view name) {
    constexpr std::string_view kPrefix = "isc_dpb_";
    // Lower case comes before the prefix test, so " ISC_DPB_Password" also becomes "password".
    std::string canonical = platform::text::AsciiLower(StripControls(name));
    if (canonical.compare(0, kPrefix.size(), kPrefix) == 0) {
        canonical.erase(0, kPrefix.size());
    }
    return canonical;
}

std::string_view NameOf(std::string_view entry) {
    // Without "=", find gives npos and the whole entry is the name.
    return entry.substr(0, entry.find('='));
}

char ItemCode(std::string_view name) {
    const std::string canonical = CanonicalName(name);
    if (canonical == "lc_ctype") {
        return isc_dpb_lc_ctype;
    }
    if (canonical == "password") {
        return isc_dpb_password;
    }
    if (canonical == "user_name") {
        return isc_dpb_user_name;
    }
    throw Error("Unknown database parameter \"" + std::string(name) + "\"");
}

}  // namespace

std::vector<std::string> DefaultConnectParams() {
    // The password stored with the window is a design-time value (the deployment's default); the
    // start-up sequence always replaces it before connecting.
    return {"lc_ctype=WIN1251", std::string("password=") + VORTALON_DEFAULT_PASSWORD,
            "user_name=SYSDBA"};
}

void SetConnectParam(std::vector<std::string>& entries, std::string_view name,
                     std::string_view value) {
    const std::string wanted = CanonicalName(name);
    // Finds the first match only; a later duplicate stays as it is.
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const std::string& e) {
        return CanonicalName(NameOf(e)) == wanted;
    });
    if (value.empty()) {
        if (found != entries.end()) {
            entries.erase(found);
        }
    } else if (found == entries.end()) {
        entries.push_back(std::string(name) + "=" + std::string(value));
    } else {
        *found = std::string(NameOf(*found)) + "=" + std::string(value);
    }
}

std::string EncodeConnectParams(const std::vector<std::string>& entries) {
    // The version byte leads the block even when there are no entries.
    std::string block(1, static_cast<char>(isc_dpb_version1));
    for (const std::string& entry : entries) {
        const std::string_view stripped = StripControls(entry);
        if (stripped.empty()) {
            continue;
        }
        const std::size_t equals = stripped.find('=');
        const std::string_view name = stripped.substr(0, equals);
        // An entry without "=" still writes its item, with length 0. Spaces just after the "="
        // belong to the value: "password= x" gives " x".
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : stripped.substr(equals + 1);
        const char code = ItemCode(name);
        // The length has a single byte in the block, so 255 is the most it can express.
        if (value.size() > 255) {
            throw Error("Database parameter \"" + std::string(name) + "\" is too long");
        }
        block += code;
        block += static_cast<char>(static_cast<unsigned char>(value.size()));
        block += value;
    }
    return block;
}

}  // namespace db::detail
