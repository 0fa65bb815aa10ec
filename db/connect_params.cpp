/*
 * Keeps connection settings as "name=value" texts and turns them into the byte block that an
 * attach takes. Setting and encoding both compare names through CanonicalName, so
 * "isc_dpb_user_name=X" and "USER_NAME=X" mean the same parameter. SetConnectParam accepts names
 * it does not know; they are refused only when EncodeConnectParams looks up their codes.
 */
#include "db/connect_params.h"

#include <ibase.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "db/error.h"
#include "db/text.h"

namespace db::detail {
namespace {

constexpr std::string_view kPrefix = "isc_dpb_";

// The entry's name as the parameter block knows it: stripped, without the prefix, lower case.
std::string CanonicalName(std::string_view name) {
    // Lower case comes first, so that "ISC_DPB_PASSWORD" loses its prefix too and becomes
    // "password".
    std::string canonical = AsciiLower(StripControls(name));
    if (std::string_view(canonical).substr(0, kPrefix.size()) == kPrefix) {
        canonical.erase(0, kPrefix.size());
    }
    return canonical;
}

// An entry without "=" is all name, since substr takes npos as "to the end". The view points into
// `entry` and must not outlive it.
std::string_view NameOf(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

std::optional<char> ItemCode(std::string_view canonical_name) {
    static constexpr std::array<std::pair<std::string_view, char>, 4> kItems = {{
        {"user_name", isc_dpb_user_name},
        {"password", isc_dpb_password},
        {"lc_ctype", isc_dpb_lc_ctype},
        {"sql_role_name", isc_dpb_sql_role_name},
    }};
    for (const auto& [name, code] : kItems) {
        if (name == canonical_name) {
            return code;
        }
    }
    return std::nullopt;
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
    // An empty value removes the entry. A replaced entry keeps its place and its own spelling of
    // the name; with duplicates only the first is touched.
    const std::string wanted = CanonicalName(name);
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const std::string& e) {
        return CanonicalName(NameOf(e)) == wanted;
    });
    if (value.empty()) {
        if (found != entries.end()) {
            entries.erase(found);
        }
        return;
    }
    if (found == entries.end()) {
        entries.push_back(std::string(name) + "=" + std::string(value));
        return;
    }
    *found = std::string(NameOf(*found)) + "=" + std::string(value);
}

// After the version byte each entry becomes its code, one length byte and the value:
// "user_name=SYSDBA" gives isc_dpb_user_name, 6 and the six letters.
std::string EncodeConnectParams(const std::vector<std::string>& entries) {
    std::string block(1, static_cast<char>(isc_dpb_version1));
    for (const std::string& entry : entries) {
        const std::string_view stripped = StripControls(entry);
        if (stripped.empty()) {
            continue;
        }
        // Only the first "=" separates, so a value may hold more of them: "password=a=b" gives
        // "a=b". Without one the value is empty and goes out with length 0.
        const std::size_t equals = stripped.find('=');
        const std::string_view name = stripped.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : stripped.substr(equals + 1);
        const std::optional<char> code = ItemCode(CanonicalName(name));
        if (!code) {
            throw Error("Unknown database parameter \"" + std::string(name) + "\"");
        }
        // The length has a single byte; 256 would wrap to 0 and the value's bytes would be read as
        // further items.
        if (value.size() > 255) {
            throw Error("Database parameter \"" + std::string(name) + "\" is too long");
        }
        block += *code;
        block += static_cast<char>(static_cast<unsigned char>(value.size()));
        block += value;
    }
    // The attach call takes the block's length as a signed short, which ends at 32767.
    if (block.size() > 32767) {
        throw Error("Database parameters are too long");
    }
    return block;
}

}  // namespace db::detail
