#pragma once

// The text rules of INI settings files (section lines "[name]", value lines "key=value"), as the
// Windows profile-string functions apply them; on systems without those functions they are the
// settings file's rules. Text is handled as bytes; lines end in "\n", "\r\n" or a lone "\r".
// Section and key names match without regard to ASCII case; blanks around the names asked for,
// and around the names in the text, are ignored. Only the first section of a name counts, and in
// it the first line of a key.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ini {

// Windows counts the end-of-file character Ctrl-Z among the blanks of an INI line.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

// The value of `key` in `section` of `text`, without the blanks around it; nothing when the
// section, the key, or the key's "=" is missing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// `text` with `value` as the value of `key` in `section`; no other byte changes. An existing
// value is replaced where it stands; a missing key is added after the last line of its section,
// a missing section at the end of the text. New lines take the text's own line ending (that of
// its first "\n"), "\r\n" when it has none yet.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

// What a read returns of a value, as the Windows function gives it: a C string, so ending at its
// first NUL byte, without matching quotes (double or single), cut to `max_length` bytes.
std::string AsReturned(std::string_view value, std::size_t max_length);

// A settings file's bytes as the text the rules work on. As the Windows profile functions do, a
// file that begins with a UTF-16 byte-order mark is read as UTF-16 and written back as UTF-16;
// any other file is taken as narrow text byte for byte. A UTF-8 byte-order mark is no mark to
// them: its bytes belong to the first line. Narrow text here is UTF-8, the program's own.
enum class FileEncoding { Narrow, Utf16Le, Utf16Be };
struct FileText {
    FileEncoding encoding = FileEncoding::Narrow;
    std::string text;
};
FileText DecodeFile(std::string_view bytes);
// The bytes of a file in `encoding` that holds `text`: its mark, then the text.
std::string EncodeFile(FileEncoding encoding, std::string_view text);

}  // namespace platform::ini
