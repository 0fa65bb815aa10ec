#pragma once

// The text rules of INI settings files, as the Windows profile-string functions apply them, for
// systems that lack those functions. Text is handled as bytes; lines end in "\n", "\r\n" or a
// lone "\r". A Scanner reads the text in pieces of any size with memory that does not grow with
// it, so that a file can be read a block at a time; FindValue and WithValue apply the same rules
// to a text held whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ini {

// Windows counts the end-of-file character Ctrl-Z among the blanks of an INI line.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

std::string_view Trim(std::string_view text);

// A change of a text: the bytes [begin, end) give way to `insert`.
struct Edit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string insert;
};

// A value as a reader that takes it as a C string sees it: up to its first NUL byte.
struct CStringValue {
    std::string head;        // its first bytes, as many as were asked for
    std::size_t length = 0;  // all of it
    char last = 0;           // its last byte, when it has any
};

// Finds where `section` and its `key` stand in a text given in pieces, and what the value there
// is. Names match without regard to ASCII case; blanks around the names asked for are ignored.
// Only the first section of that name counts, and in it the first line of that key.
class Scanner {
  public:
    // `value_head`: how many bytes of the value's C string to keep (CStringValue::head).
    Scanner(std::string_view section, std::string_view key, std::size_t value_head = 0);
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // The next bytes of the text.
    void Feed(std::string_view piece);
    // The text has ended.
    void Finish();

    // Whether what FoundValue tells, and what EditFor makes, are settled: the rest of the text
    // can change them no more.
    bool ValueSettled() const { return finished_ || stopped_; }
    bool EditSettled() const { return finished_ || (stopped_ && line_ending_); }

    // Where the key's value stands, without the blanks around it: nothing when the section, the
    // key, or the key's "=" is missing.
    struct ValueRange {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    std::optional<ValueRange> FoundValue() const;
    // The value's C string, its head as long as asked for; only when FoundValue has a value.
    const CStringValue& FoundCString() const { return found_.cstring; }

    // The change that makes `value` the value of the key. An existing value is replaced where it
    // stands; a missing key is added after the last line of its section, a missing section at
    // the end of the text. New lines take the text's own line ending (that of its first "\n"),
    // "\r\n" when it has none yet.
    Edit EditFor(std::string_view value) const;

  private:
    // A name being read from a line, compared as it comes with the name asked for: blanks around
    // it do not count, and it keeps no more of the line than the name asked for is long.
    class NameMatch {
      public:
        void Reset(std::string_view wanted);
        void Add(char c);
        bool Matches() const { return !failed_ && matched_ == wanted_.size(); }
        // Whether it can no longer match, whatever follows.
        bool Failed() const { return failed_; }

      private:
        std::string_view wanted_;
        std::size_t matched_ = 0;
        std::string blanks_;  // blanks after the last other byte, inside the name if one follows
        bool started_ = false;
        bool failed_ = false;
    };

    // The value's C string being taken from its line.
    class CStringTaker {
      public:
        void Reset(std::size_t head_size);
        void Add(char c);
        // Blanks at the end of the line are not part of the value.
        CStringValue Take();

      private:
        CStringValue value_;
        std::size_t head_size_ = 0;
        std::size_t blanks_ = 0;  // blanks after the last other byte
        char last_blank_ = 0;
        bool at_nul_ = false;
    };

    // The line being read.
    struct Line {
        std::size_t begin = 0;
        bool has_bytes = false;
        bool content = false;        // a byte that is not blank
        bool bracket = false;        // the first such byte is "["
        bool closed = false;         // a "]" follows it
        bool section_match = false;  // of the name up to the last "]"
        bool equals = false;         // an "=" came; the key's name is what came before it
        bool key_match = false;
        bool taking_value = false;
        std::optional<std::size_t> value_begin;  // the value's first byte that is not blank
        std::size_t content_end = 0;             // after the last byte that is not blank
    };

    // What the lines read so far tell.
    struct Found {
        bool section = false;
        std::size_t after_section = 0;    // the section's last line that is not blank: where the
        bool section_line_ended = false;  // line after it begins, and whether it has an ending
        bool key = false;
        bool key_has_equals = false;
        ValueRange value;
        CStringValue cstring;
    };

    void LineByte(char c);
    // Past the bytes that can change nothing: from `i` on in `piece`, all of it once the search
    // has stopped (up to the first "\n" while the line ending is not known), or the rest of
    // the current line. They return where reading goes on.
    std::size_t PassOver(std::string_view piece, std::size_t i);
    std::size_t PassOverLine(std::string_view piece, std::size_t i);
    bool RestOfLineChangesNothing() const;
    void EndLine(std::size_t next, bool terminated);
    void StartLine(std::size_t begin);

    std::string section_;  // as asked, without the blanks around it
    std::string key_;
    std::size_t value_head_;

    std::size_t offset_ = 0;  // of the next byte of the text
    char last_byte_ = 0;
    bool after_cr_ = false;  // a "\r" ended the line; a "\n" right after it belongs to it
    std::optional<std::string_view> line_ending_;  // of the text's first "\n"
    bool finished_ = false;

    bool inside_ = false;   // the lines read are in the section asked for
    bool stopped_ = false;  // the key or the end of its section was found
    Found found_;

    Line line_;
    NameMatch section_name_;
    NameMatch key_name_;
    CStringTaker value_;
};

// The value of the first `key` in the first `section` of `text`, with the blanks around it
// removed; nothing when the section, the key, or the key's "=" is missing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// `text` with `value` as the value of `key` in `section` (Scanner::EditFor). No other byte
// changes.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace platform::ini
