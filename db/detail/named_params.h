#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

// A statement text with named parameters (":name") turned into the client library's positional
// form ("?"). Each distinct name, compared without regard to letter case, is one parameter;
// every occurrence of a name takes that parameter's value. The program's texts hold no quoted
// strings or comments, so every colon followed by a name starts a parameter.
struct PositionalText {
    std::string source;  // the text as given; a new PositionalText holds the empty text
    std::string sql;
    std::vector<std::string> names;      // distinct names, in order of first occurrence
    std::vector<std::size_t> positions;  // for each "?", the index of its name

    // The index of `name` in names, letter case ignored; names.size() when it is not there.
    std::size_t IndexOf(std::string_view name) const;
};

// Fills `out` from `sql`, reusing its storage; the text `out` already holds is not read again
// (the fill pass gives the same text for every row).
void ToPositional(std::string_view sql, PositionalText& out);

}  // namespace db::detail
