/*
 * Rewrites SQL with `:name` parameters into text with `?` marks, recording which name each mark
 * stands for. The scan copies quoted texts and comments whole before it looks for a colon, so a
 * colon inside them is left alone.
 */
#include "db/named_params.h"

#include "db/text.h"

namespace db::detail {
namespace {

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

// The length of the quoted text, quoted name or comment starting at `at`; 0 if none starts there.
std::size_t SkippedLength(std::string_view sql, std::size_t at) {
    // An unclosed quote or comment runs to the end of the text. A doubled quote needs no special
    // case: 'it''s' is skipped as two adjacent quoted texts.
    const char c = sql[at];
    if (c == '\'' || c == '"') {
        const std::size_t close = sql.find(c, at + 1);
        return (close == std::string_view::npos ? sql.size() : close + 1) - at;
    }
    if (sql.substr(at, 2) == "--") {
        const std::size_t end = sql.find('\n', at);
        return (end == std::string_view::npos ? sql.size() : end) - at;
    }
    if (sql.substr(at, 2) == "/*") {
        const std::size_t end = sql.find("*/", at + 2);
        return (end == std::string_view::npos ? sql.size() : end + 2) - at;
    }
    return 0;
}

// Adds a name not seen before, so the first spelling is the one kept.
std::size_t IndexOf(std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (EqualsIgnoringCase(names[i], name)) {
            return i;
        }
    }
    names.emplace_back(name);
    return names.size() - 1;
}

}  // namespace

// For "a = :x or b = :X" the text becomes "a = ? or b = ?", with one name, "x", and positions 0
// and 0.
PositionalText ToPositional(std::string_view sql) {
    PositionalText result;
    std::size_t at = 0;
    while (at < sql.size()) {
        if (const std::size_t skipped = SkippedLength(sql, at); skipped > 0) {
            result.sql += sql.substr(at, skipped);
            at += skipped;
            continue;
        }
        std::size_t end = at + 1;
        while (sql[at] == ':' && end < sql.size() && IsNameChar(sql[end])) {
            ++end;
        }
        // No name follows, or this is no colon: the character is copied as it is.
        if (end == at + 1) {
            result.sql += sql[at];
            ++at;
            continue;
        }
        result.positions.push_back(IndexOf(result.names, sql.substr(at + 1, end - at - 1)));
        result.sql += '?';
        at = end;
    }
    return result;
}

}  // namespace db::detail
