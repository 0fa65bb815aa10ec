/*
 * Rewrites named parameters as "?" in one pass from left to right, noting for each mark which
 * distinct name supplies its value.
 */
#include "db/detail/named_params.h"

#include "platform/text/ascii.h"

namespace db::detail {
namespace {

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

}  // namespace

std::size_t PositionalText::IndexOf(std::string_view name) const {
    std::size_t i = 0;
    while (i < names.size() && !platform::text::EqualsIgnoringAsciiCase(names[i], name)) {
        ++i;
    }
    return i;
}

void ToPositional(std::string_view sql, PositionalText& out) {
    // A new PositionalText given the empty text also returns here, with its lists rightly empty.
    if (sql == out.source) {
        return;
    }
    out.source.assign(sql);
    out.sql.clear();
    out.names.clear();
    out.positions.clear();
    std::size_t at = 0;
    while (at < sql.size()) {
        std::size_t end = at + 1;
        // Runs only from a colon. ":ID, :id" gives "?, ?" with names {"ID"} and positions {0, 0}.
        while (sql[at] == ':' && end < sql.size() && IsNameChar(sql[end])) {
            ++end;
        }
        // An ordinary character, or a colon with no name after it, is copied unchanged.
        if (end == at + 1) {
            out.sql += sql[at];
        } else {
            const std::string_view name = sql.substr(at + 1, end - at - 1);
            const std::size_t index = out.IndexOf(name);
            if (index == out.names.size()) {
                out.names.emplace_back(name);
            }
            out.positions.push_back(index);
            out.sql += '?';
        }
        at = end;
    }
}

}  // namespace db::detail
