/*
 * Splits a fuzz input into names, a value and a settings text, and judges a write by comparing the
 * texts before and after it. CallerCanWrite tells whether the strict write rules apply, and
 * ProbeNames picks the names to read on both sides of the write. CheckOnlyTheValueChanged reduces
 * the two texts to one replaced span and tests that span, asking the caller's function to read the
 * changed line. The encoding functions share one iconv wrapper, opened and closed within each
 * call.
 */
#include "fuzz/settings_input.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"

namespace fuzz {

std::optional<SettingsInput> ParseSettingsInput(std::string_view input) {
    const auto fields = SplitFields(input, 5);
    if (!fields) {
        return std::nullopt;
    }
    // Five lines make six fields; the sixth, the text, may itself hold line breaks.
    const auto& f = *fields;
    return SettingsInput{f[0], f[1], f[2], f[3], f[4], f[5]};
}

std::string_view TrimIniBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r\x1a";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank byte exists here, so the backward search cannot fail: " \tk 1\r" gives "k 1",
    // with the inner blank kept.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameIniName(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded; bytes above 0x7F must be equal as they stand.
    return AsciiLower(TrimIniBlanks(a)) == AsciiLower(TrimIniBlanks(b));
}

namespace {

bool OnOneLine(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; without it the literal would end there.
    return text.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

// Both limits count the names already in the lists. ProbeNames starts each list with two, so the
// text adds at most 2 sections and 6 keys, which bounds the result at 4 * 8 = 32 pairs.
constexpr std::size_t kTextSections = 4;
constexpr std::size_t kTextKeys = 8;

// Section and key names as the text's lines seem to hold them; a rough guess is enough here.
void AddTextNames(std::string_view text, std::vector<std::string_view>& sections,
                  std::vector<std::string_view>& keys) {
    while (!text.empty()) {
        // A last line without a newline runs to the end of the text, and the min below keeps
        // remove_prefix inside it.
        const std::size_t newline = std::min(text.find('\n'), text.size());
        const std::string_view line = TrimIniBlanks(text.substr(0, newline));
        text.remove_prefix(std::min(newline + 1, text.size()));
        const std::size_t close = line.rfind(']');
        if (line.starts_with('[') && close != std::string_view::npos && close > 0) {
            if (sections.size() < kTextSections) {
                // The last "]" closes the name, so "[a]b]" gives "a]b".
                sections.push_back(line.substr(1, close - 1));
            }
        } else if (!line.empty() && keys.size() < kTextKeys) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
}

}  // namespace

bool CallerCanWrite(std::string_view section, std::string_view key, std::string_view value) {
    // The value may be empty, but the names may not be blank. A "=" would cut the key short when
    // its line is read, and a leading "[" would make that line look like a section.
    return OnOneLine(section) && OnOneLine(key) && OnOneLine(value) &&
           !TrimIniBlanks(section).empty() && !TrimIniBlanks(key).empty() &&
           key.find('=') == std::string_view::npos && !TrimIniBlanks(key).starts_with('[');
}

std::vector<NamePair> ProbeNames(const SettingsInput& input) {
    std::vector<std::string_view> sections{input.section, input.probe_section};
    std::vector<std::string_view> keys{input.key, input.probe_key};
    AddTextNames(input.text, sections, keys);
    std::vector<NamePair> pairs;
    for (const std::string_view section : sections) {
        for (const std::string_view key : keys) {
            pairs.push_back({section, key});
        }
    }
    return pairs;
}

namespace {

// Where `after` differs from `before`: `before` loses [prefix, before.size() - suffix) and
// `after` has [prefix, after.size() - suffix) in its place.
struct Change {
    std::size_t prefix = 0;
    std::size_t suffix = 0;
};

// The prefix is matched first and the suffix gets only what is left of the shorter text, so the
// two never overlap. From "aa" to "aaa" the prefix is 2 and the suffix 0, which leaves one added
// "a".
Change Difference(std::string_view before, std::string_view after) {
    Change change;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (change.prefix < shorter && before[change.prefix] == after[change.prefix]) {
        ++change.prefix;
    }
    while (change.prefix + change.suffix < shorter &&
           before[before.size() - 1 - change.suffix] == after[after.size() - 1 - change.suffix]) {
        ++change.suffix;
    }
    return change;
}

// A line ends in LF, CR LF or a lone CR, as Windows reads INI files.
constexpr std::string_view kLineEnds = "\r\n";

// The whole line (without its line ending) of `text` that holds the bytes [begin, end).
std::string_view LineAround(std::string_view text, std::size_t begin, std::size_t end) {
    // When no line end precedes, npos + 1 wraps to 0, the start of the text. The test for 0 keeps
    // begin - 1 from wrapping. In "k=1\nm=5" with begin and end at 6, the line starts at 4 and
    // ends at 7: "m=5".
    const std::size_t line_begin = begin == 0 ? 0 : text.find_last_of(kLineEnds, begin - 1) + 1;
    const std::size_t line_end = std::min(text.find_first_of(kLineEnds, end), text.size());
    return text.substr(line_begin, line_end - line_begin);
}

}  // namespace

void CheckOnlyTheValueChanged(const SettingsInput& in, std::string_view before,
                              std::string_view written, bool had_value,
                              const std::function<bool(std::string_view alone)>& reads_as_written) {
    const Change change = Difference(before, written);
    const std::string_view removed =
        before.substr(change.prefix, before.size() - change.suffix - change.prefix);
    const std::string_view added =
        written.substr(change.prefix, written.size() - change.suffix - change.prefix);
    Check(removed.find_first_of(kLineEnds) == std::string_view::npos,
          "bytes of other lines removed", removed);
    Check(std::count(added.begin(), added.end(), '\n') <= (had_value ? 0 : 3),
          "more lines added than a write needs", added);
    // Equal texts have no changed line to look at. Otherwise the line around the first difference
    // is read under a section line of its own, so no other line can supply the expected value.
    if (had_value && !(removed.empty() && added.empty())) {
        const std::string alone = "[" + std::string(TrimIniBlanks(in.section)) + "]\n" +
                                  std::string(LineAround(written, change.prefix, change.prefix));
        Check(reads_as_written(alone), "the changed line is not the key's line", alone);
    }
    // Growth is limited to the names, the value and 9 bytes more: lengths 1, 1 and 3 allow 14.
    const std::size_t most_added = in.section.size() + in.key.size() + in.value.size() + 9;
    Check(written.size() <= before.size() + most_added, "text grew too much", written);
}

namespace {

// A conversion between encodings by the C library (iconv), written apart from the code under
// test, so that the two agree only when both follow the encodings.
class Conversion {
  public:
    // iconv_open takes the target encoding first. Check aborts on failure, so the destructor only
    // ever closes a valid handle.
    Conversion(const char* from, const char* to) : handle_(iconv_open(to, from)) {
        Check(handle_ != kFailed, "iconv has no conversion", from);
    }
    ~Conversion() { iconv_close(handle_); }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // `bytes` converted. Where a sequence cannot be converted (it is malformed, or cut off at
    // the end), `replacement` goes out, `skip` bytes are passed over, and `clean` is cleared;
    // an end shorter than `skip` bytes is dropped.
    std::string Convert(std::string_view bytes, std::string_view replacement, std::size_t skip,
                        bool* clean = nullptr) const {
        std::string out;
        // iconv takes a non-const pointer but does not write to the input.
        char* in = const_cast<char*>(bytes.data());
        std::size_t in_left = bytes.size();
        while (in_left > 0) {
            char buffer[4096];
            char* next = buffer;
            std::size_t room = sizeof buffer;
            // iconv moves `in` and `next` and lowers both counts, so after a full buffer (E2BIG)
            // the next round continues where this one stopped.
            const std::size_t result = iconv(handle_, &in, &in_left, &next, &room);
            out.append(buffer, static_cast<std::size_t>(next - buffer));
            if (result != static_cast<std::size_t>(-1) || (errno != E2BIG && in_left < skip)) {
                break;
            }
            if (errno != E2BIG) {
                // With a skip of 1, "a", 0xFF, "b" in UTF-8 becomes "a", the replacement, "b".
                out += replacement;
                in += skip;
                in_left -= skip;
                if (clean != nullptr) {
                    *clean = false;
                }
            }
        }
        return out;
    }

  private:
    // A reinterpret_cast is not a constant expression, so this cannot be constexpr.
    static inline const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);
    iconv_t handle_;
};

const char* Utf16Name(bool big_endian) {
    return big_endian ? "UTF-16BE" : "UTF-16LE";
}

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
    // The skip is one 16-bit unit, so an unpaired surrogate becomes one U+FFFD and a single odd
    // byte at the end is dropped.
    return Conversion(Utf16Name(big_endian), "UTF-8").Convert(bytes, kReplacementUtf8, 2);
}

std::string Utf8ToUtf16(std::string_view utf8, bool big_endian) {
    // The replacement is copied to the output as it stands, so its bytes must already be in the
    // target order.
    const std::string_view replacement = big_endian ? "\xFF\xFD" : "\xFD\xFF";  // U+FFFD
    return Conversion("UTF-8", Utf16Name(big_endian)).Convert(utf8, replacement, 1);
}

bool IsWellFormedUtf8(std::string_view text) {
    bool clean = true;
    // The output is discarded; only the flag counts. With a skip of 1 no remainder is too short to
    // report, so a sequence cut off at the end also clears it.
    Conversion("UTF-8", "UTF-32LE").Convert(text, {}, 1, &clean);
    return clean;
}

}  // namespace fuzz
