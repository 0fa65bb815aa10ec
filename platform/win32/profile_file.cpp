#include "platform/profile_file.h"

#include <windows.h>

#include <optional>

#include "platform/file_system.h"
#include "platform/text/ini.h"
#include "platform/text/system_text.h"
#include "platform/text/unicode.h"

// How a settings file's text reaches the program. Windows' profile functions know two kinds of
// file: UTF-16, with its byte-order mark, and narrow text in the ANSI code page; they read and
// write both, and the wide forms used here give the program every character they read. Notepad
// on current Windows saves UTF-8, which they do not know:
// - Without a byte-order mark they take it for the code page, so a value holds the code page's
//   characters for its UTF-8 bytes. Converted back, those are the file's bytes again (in 1251
//   and the other single-byte code pages every byte is a character), and a value whose bytes are
//   well-formed UTF-8 beyond ASCII is read as UTF-8. Text in code page 1251 practically never is:
//   its Cyrillic letters are the bytes 0xC0-0xFF, each of which would have to be followed by
//   bytes 0x80-0xBF, which are no letters there (Ё, ё, №, quotes and dashes among them) and which
//   0xC0, 0xC1 and 0xF5-0xFF may not begin at all; two Cyrillic letters in a row are never
//   UTF-8. ASCII and code-page values read as they always did.
// - With the UTF-8 byte-order mark its three bytes become part of the first line, so a first
//   section "[main]" on that line is not found, its name then starting with the mark, and a write
//   adds a second "[main]" at the end. (Wine, unlike Windows, knows the mark.) So such a file is
//   read and written here by the same rules as Windows' (platform/text/ini.h), after the mark,
//   alike on Windows and under Wine.
// A value written is stored as the file holds its text: in the code page, by Windows, in a
// narrow file that holds no UTF-8 and for a value the code page holds; as UTF-8, by those rules,
// in a file with the mark, in a file that holds UTF-8, and for a value the code page cannot hold
// (which the reading rule above then reads back). A UTF-16 file is Windows' alone.

namespace platform {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A file handle, closed when it goes.
class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// The whole content of an open file from its start; nothing when it cannot be read.
std::optional<std::string> ReadWhole(HANDLE file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > MAXDWORD) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

// The settings file's bytes; nothing when there is no file to read.
std::optional<std::string> FileBytes(const std::wstring& name) {
    const FileHandle file(CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() ? ReadWhole(file.get()) : std::nullopt;
}

bool IsUtf16File(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// A value as Windows read it from a narrow file, as the program's text: UTF-8 when the file's
// bytes of it are UTF-8 beyond ASCII, else the code page's characters.
std::string NarrowFileValue(const std::wstring& value) {
    const std::optional<std::string> bytes = text::ToSystemTextExactly(text::FromWideText(value));
    if (bytes && text::IsUtf8BeyondAscii(*bytes)) {
        return *bytes;
    }
    return text::FromWideText(value);
}

// The value of `key` in `section` of a file with the UTF-8 byte-order mark, as Windows would
// return it were the mark not there; nothing when the key is missing.
std::optional<std::string> MarkedFileValue(std::string_view bytes, std::string_view section,
                                           std::string_view key) {
    const std::optional<std::string> value =
        ini::FindValue(bytes.substr(kUtf8Mark.size()), section, key);
    if (!value) {
        return std::nullopt;
    }
    std::string returned = ini::AsReturned(*value, ProfileFile::kMaxValueLength);
    return text::IsUtf8BeyondAscii(returned) ? returned : text::FromSystemText(returned);
}

// What Windows' reading function answers; the default when the key is missing.
std::wstring WindowsRead(const std::wstring& file, std::string_view section, std::string_view key,
                         const std::wstring& default_value) {
    // The function cuts the value to the buffer, keeping room for the terminating NUL.
    std::wstring buffer(ProfileFile::kMaxValueLength + 1, L'\0');
    const DWORD length = GetPrivateProfileStringW(
        text::ToWideText(section).c_str(), text::ToWideText(key).c_str(), default_value.c_str(),
        buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    buffer.resize(length);
    return buffer;
}

// Whether the key is in the file. Windows answers a missing key with the default it is given;
// asked with a default that no settings value holds, it tells the two apart.
bool WindowsHasKey(const std::wstring& file, std::string_view section, std::string_view key) {
    const std::wstring no_value(1, L'\x1');
    return WindowsRead(file, section, key, no_value) != no_value;
}

// The bytes of a file with `value` stored as the value of `key` in `section`, by Windows' rules;
// a UTF-8 byte-order mark stays before them.
std::string WithValue(std::string_view bytes, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::string_view mark = bytes.starts_with(kUtf8Mark) ? kUtf8Mark : std::string_view();
    bytes.remove_prefix(mark.size());
    return std::string(mark) + ini::WithValue(bytes, section, key, value);
}

// Stores `value` as UTF-8 in the file, created when missing, which stays the same file: the
// new bytes are written over the old ones and the rest is cut off.
bool WriteUtf8Value(const std::wstring& name, std::string_view section, std::string_view key,
                    std::string_view value) {
    const FileHandle file(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return false;
    }
    const std::optional<std::string> bytes = ReadWhole(file.get());
    if (!bytes) {
        return false;
    }
    const std::string updated = WithValue(*bytes, section, key, value);
    LARGE_INTEGER start{};
    DWORD written = 0;
    return SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) &&
           WriteFile(file.get(), updated.data(), static_cast<DWORD>(updated.size()), &written,
                     nullptr) &&
           written == updated.size() && SetEndOfFile(file.get());
}

// Whether `value` is to be stored in the file as UTF-8 rather than by Windows: the file has the
// byte-order mark, or `value` goes beyond ASCII and the file holds UTF-8 or the code page lacks
// a character of `value`.
bool StoresAsUtf8(std::string_view bytes, std::string_view value) {
    if (bytes.starts_with(kUtf8Mark)) {
        return true;
    }
    if (IsUtf16File(bytes) || IsAscii(value)) {
        return false;
    }
    return text::IsUtf8BeyondAscii(bytes) || !text::ToSystemTextExactly(value);
}

}  // namespace

bool ProfileFile::Exists() const {
    return FileExists(file_name_);
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view default_value) const {
    const std::wstring name = text::ToWideText(file_name_);
    const std::optional<std::string> bytes = FileBytes(name);
    const bool marked = bytes && bytes->starts_with(kUtf8Mark);
    if (marked) {
        if (std::optional<std::string> value = MarkedFileValue(*bytes, section, key)) {
            return std::move(*value);
        }
    }
    // A missing key gives the default as Windows gives it: trailing blanks dropped, cut as a
    // value would be.
    const std::wstring answer = WindowsRead(name, section, key, text::ToWideText(default_value));
    // Only a value beyond ASCII that Windows read from a narrow file may be UTF-8.
    if (!bytes || marked || IsUtf16File(*bytes) || IsAscii(text::FromWideText(answer)) ||
        !WindowsHasKey(name, section, key)) {
        return text::FromWideText(answer);
    }
    return NarrowFileValue(answer);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) const {
    const std::wstring name = text::ToWideText(file_name_);
    if (StoresAsUtf8(FileBytes(name).value_or(""), value)) {
        return WriteUtf8Value(name, section, key, value);
    }
    return WritePrivateProfileStringW(text::ToWideText(section).c_str(),
                                      text::ToWideText(key).c_str(),
                                      text::ToWideText(value).c_str(), name.c_str()) != FALSE;
}

}  // namespace platform
