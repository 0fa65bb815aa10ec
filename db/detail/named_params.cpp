#include "db/detail/named_params.h"

#include "platform/text.h"

namespace db::detail {
namespace {

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

std::size_t IndexOf(std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (platform::text::EqualsIgnoringAsciiCase(names[i], name)) {
            return i;
        }
    }
    names.emplace_back(name);
    return names.size() - 1;
}

}  // namespace

void ToPositional(std::string_view sql, PositionalText& out) {
    out.sql.clear();
    out.names.clear();
    out.positions.clear();
    std::size_t at = 0;
    while (at < sql.size()) {
        std::size_t end = at + 1;
        while (sql[at] == ':' && end < sql.size() && IsNameChar(sql[end])) {
            ++end;
        }
        if (end == at + 1) {
            out.sql += sql[at];
        } else {
            out.positions.push_back(IndexOf(out.names, sql.substr(at + 1, end - at - 1)));
            out.sql += '?';
        }
        at = end;
    }
}

}  // namespace db::detail
