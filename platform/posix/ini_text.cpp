#include "platform/posix/ini_text.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace platform::ini {

std::string_view Trim(std::string_view text) {
    return text::Trim(text, IsBlank);
}

// --- Names -----------------------------------------------------------------------------------

void Scanner::NameMatch::Reset(std::string_view wanted) {
    wanted_ = wanted;
    matched_ = 0;
    blanks_.clear();
    started_ = false;
    failed_ = false;
}

void Scanner::NameMatch::Add(char c) {
    if (failed_) {
        return;
    }
    if (IsBlank(c)) {
        // Blanks before the name do not count; after it they count only when more follows. One
        // more than the name asked for could still hold means that nothing may follow.
        if (started_ && matched_ + blanks_.size() <= wanted_.size()) {
            blanks_ += c;
        }
        return;
    }
    started_ = true;
    blanks_ += c;
    if (matched_ + blanks_.size() > wanted_.size()) {
        failed_ = true;
        return;
    }
    for (const char b : blanks_) {
        if (text::FoldAsciiCase(b) != text::FoldAsciiCase(wanted_[matched_++])) {
            failed_ = true;
            return;
        }
    }
    blanks_.clear();
}

// --- The value's C string ----------------------------------------------------------------------

void Scanner::CStringTaker::Reset(std::size_t head_size) {
    value_ = {};
    head_size_ = head_size;
    blanks_ = 0;
    at_nul_ = false;
}

void Scanner::CStringTaker::Add(char c) {
    if (at_nul_) {
        return;
    }
    if (c == '\0') {
        // The blanks before the NUL are inside the value; the C string ends here.
        at_nul_ = true;
        if (blanks_ > 0) {
            value_.length += blanks_;
            value_.last = last_blank_;
        }
        return;
    }
    if (value_.head.size() < head_size_) {
        value_.head += c;
    }
    if (IsBlank(c)) {
        ++blanks_;
        last_blank_ = c;
        return;
    }
    value_.length += blanks_ + 1;
    value_.last = c;
    blanks_ = 0;
}

CStringValue Scanner::CStringTaker::Take() {
    if (value_.head.size() > value_.length) {
        value_.head.resize(value_.length);
    }
    return std::move(value_);
}

// --- Lines -----------------------------------------------------------------------------------

Scanner::Scanner(std::string_view section, std::string_view key, std::size_t value_head)
    : section_(Trim(section)), key_(Trim(key)), value_head_(value_head) {
    StartLine(0);
}

void Scanner::StartLine(std::size_t begin) {
    line_ = Line{};
    line_.begin = begin;
    section_name_.Reset(section_);
    key_name_.Reset(key_);
}

void Scanner::Feed(std::string_view piece) {
    for (std::size_t i = 0; i < piece.size();) {
        if (stopped_ && !after_cr_) {
            i = PassOver(piece, i);
            continue;
        }
        const char c = piece[i++];
        const std::size_t at = offset_++;
        if (after_cr_) {
            after_cr_ = false;
            if (c == '\n') {
                if (!line_ending_) {
                    line_ending_ = "\r\n";
                }
                EndLine(at + 1, true);
                last_byte_ = c;
                continue;
            }
            EndLine(at, true);
            if (stopped_) {
                --i;
                --offset_;
                continue;
            }
        }
        last_byte_ = c;
        line_.has_bytes = true;
        if (c == '\r') {
            after_cr_ = true;
        } else if (c == '\n') {
            if (!line_ending_) {
                line_ending_ = "\n";
            }
            EndLine(at + 1, true);
        } else {
            LineByte(c);
            if (RestOfLineChangesNothing()) {
                i = PassOverLine(piece, i);
            }
        }
    }
}

std::size_t Scanner::PassOver(std::string_view piece, std::size_t i) {
    // Nothing more to find but the text's line ending, and the text's end.
    std::size_t end = piece.size();
    if (!line_ending_) {
        const std::size_t newline = piece.find('\n', i);
        if (newline != std::string_view::npos) {
            const char before = newline > i ? piece[newline - 1] : last_byte_;
            line_ending_ = before == '\r' ? "\r\n" : "\n";
            end = newline + 1;
        }
    }
    offset_ += end - i;
    last_byte_ = piece[end - 1];
    return end;
}

std::size_t Scanner::PassOverLine(std::string_view piece, std::size_t i) {
    // Two plain searches are much faster than one for either byte over a long line.
    const std::size_t end = std::min({piece.find('\r', i), piece.find('\n', i), piece.size()});
    if (end > i) {
        offset_ += end - i;
        last_byte_ = piece[end - 1];
    }
    return end;
}

bool Scanner::RestOfLineChangesNothing() const {
    // A line that does not open with "[" is a key's line; outside the section, or when it is not
    // the key asked for, nothing of it counts but that it is there.
    if (!line_.content || line_.bracket) {
        return false;
    }
    return !inside_ || (line_.equals ? !line_.key_match : key_name_.Failed());
}

void Scanner::LineByte(char c) {
    const std::size_t at = offset_ - 1;
    const bool blank = IsBlank(c);
    if (!blank) {
        if (!line_.content) {
            line_.content = true;
            line_.bracket = c == '[';
            if (line_.bracket) {
                // The section's name is what follows the "[" up to the line's last "]".
                key_name_.Add(c);
                line_.content_end = at + 1;
                return;
            }
        }
        line_.content_end = at + 1;
    }
    if (line_.bracket) {
        if (c == ']') {
            line_.closed = true;
            line_.section_match = section_name_.Matches();
        }
        section_name_.Add(c);
    }
    if (!line_.equals) {
        if (c == '=') {
            line_.equals = true;
            line_.key_match = key_name_.Matches();
            line_.taking_value = line_.key_match && inside_ && value_head_ > 0;
            if (line_.taking_value) {
                value_.Reset(value_head_);
            }
        } else {
            key_name_.Add(c);
        }
        return;
    }
    if (!line_.value_begin && !blank) {
        line_.value_begin = at;
    }
    if (line_.value_begin && line_.taking_value) {
        value_.Add(c);
    }
}

void Scanner::EndLine(std::size_t next, bool terminated) {
    const Line line = line_;
    // A line without "=" is a key's name as a whole.
    const bool key_match = line.equals ? line.key_match : key_name_.Matches();
    const std::optional<CStringValue> cstring =
        line.taking_value ? std::optional<CStringValue>(value_.Take()) : std::nullopt;
    StartLine(next);
    if (!line.content) {
        return;  // a blank line
    }
    // A "[" without any "]" after it makes an ordinary line.
    if (line.bracket && line.closed) {
        // Only the first section of that name counts.
        if (found_.section) {
            stopped_ = true;
            return;
        }
        inside_ = line.section_match;
        if (inside_) {
            found_.section = true;
            found_.after_section = next;
            found_.section_line_ended = terminated;
        }
        return;
    }
    if (!inside_) {
        return;
    }
    found_.after_section = next;
    found_.section_line_ended = terminated;
    if (!key_match) {
        return;
    }
    found_.key = true;
    found_.key_has_equals = line.equals;
    // An empty value, and the place of a missing "=", is the end of the line's last blank.
    found_.value.begin = line.value_begin.value_or(line.content_end);
    found_.value.end = line.content_end;
    if (cstring) {
        found_.cstring = *cstring;
    }
    stopped_ = true;
}

void Scanner::Finish() {
    if (after_cr_) {
        after_cr_ = false;
        EndLine(offset_, true);
    } else if (line_.has_bytes && !stopped_) {
        EndLine(offset_, false);
    }
    finished_ = true;
}

std::optional<Scanner::ValueRange> Scanner::FoundValue() const {
    if (!found_.key || !found_.key_has_equals) {
        return std::nullopt;
    }
    return found_.value;
}

Edit Scanner::EditFor(std::string_view value) const {
    if (found_.key) {
        if (found_.key_has_equals) {
            return {found_.value.begin, found_.value.end, std::string(value)};
        }
        return {found_.value.begin, found_.value.end, "=" + std::string(value)};
    }
    const std::string eol(line_ending_.value_or("\r\n"));
    const std::string entry = key_ + "=" + std::string(value) + eol;
    if (found_.section) {
        // A new line needs the one before it to be ended first.
        const std::string before = found_.section_line_ended ? "" : eol;
        return {found_.after_section, found_.after_section, before + entry};
    }
    const bool ended = offset_ == 0 || last_byte_ == '\n' || last_byte_ == '\r';
    return {offset_, offset_, (ended ? "" : eol) + "[" + section_ + "]" + eol + entry};
}

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    Scanner scanner(section, key);
    scanner.Feed(text);
    scanner.Finish();
    const auto range = scanner.FoundValue();
    if (!range) {
        return std::nullopt;
    }
    return std::string(text.substr(range->begin, range->end - range->begin));
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    Scanner scanner(section, key);
    scanner.Feed(text);
    scanner.Finish();
    const Edit edit = scanner.EditFor(value);
    std::string result;
    result.reserve(text.size() - (edit.end - edit.begin) + edit.insert.size());
    result.append(text.substr(0, edit.begin)).append(edit.insert).append(text.substr(edit.end));
    return result;
}

}  // namespace platform::ini
