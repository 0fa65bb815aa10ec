#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/ini.h"

namespace platform {

// A settings file in the platform's INI format (section lines "[name]", value lines
// "key=value"), read and written one value at a time through the platform's profile-string
// functions. Nothing of the file is kept: every call goes to the file itself.
class ProfileFile {
  public:
    // The longest value a read returns; longer values are cut to this many characters.
    static constexpr std::size_t kMaxValueLength = 2047;

    explicit ProfileFile(std::string file_name) : file_name_(std::move(file_name)) {}

    const std::string& FileName() const { return file_name_; }

    // Whether the settings file is there. A directory (or, where the system has them, a device
    // or a FIFO) of that name is none; on systems without the profile functions neither is a
    // file too long to be read (over 16 MiB), which every read then finds missing.
    bool Exists() const;

    // The value of `key` in `section`, or `default_value` when the key, the section or a
    // readable file is missing. A key that is present yields its value, even an empty one.
    // Section and key names match without regard to case; blanks around a value are dropped, a
    // value in matching quotes (double or single) loses them, and at most kMaxValueLength
    // characters are returned.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view default_value) const;

    // Makes `value` the value of `key` in `section`, creating the file, the section and the key
    // when they are missing; an empty value stays in the file as "key=". The rest of the file
    // is left as it was. Returns false when the platform refuses the write.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;

    // Whether `value`, once written, reads back exactly as it is. It does not when it holds a
    // line break (the rest would make a line of its own) or a NUL, is longer than
    // kMaxValueLength, has blanks at either end, or stands in matching quotes.
    static bool ReadsBackUnchanged(std::string_view value) {
        const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                            value.back() == value.front();
        return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
               value.size() <= kMaxValueLength && !quoted &&
               (value.empty() || (!ini::IsBlank(value.front()) && !ini::IsBlank(value.back())));
    }

  private:
    std::string file_name_;
};

}  // namespace platform
