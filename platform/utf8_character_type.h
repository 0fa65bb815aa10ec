#pragma once

// POSIX systems: the program's narrow texts are UTF-8, whatever locale the environment names
// (LANG=C, or a locale that is not installed). A library that reads narrow text in the locale's
// character set, as the Firebird client reads a database's file name, is called inside this scope
// so that it reads UTF-8:
//
//   {
//       const platform::Utf8CharacterType utf8;
//       ...load the library, hand it file names...
//   }
//
// For the calling thread only, and only while the scope lives: the character type (LC_CTYPE) of
// the built-in C.UTF-8 locale, every other category as the program's locale has it. Nothing
// changes where that locale is missing.

#include <locale.h>

namespace platform {

class Utf8CharacterType {
  public:
    Utf8CharacterType();
    ~Utf8CharacterType();
    Utf8CharacterType(const Utf8CharacterType&) = delete;
    Utf8CharacterType& operator=(const Utf8CharacterType&) = delete;

  private:
    locale_t utf8_ = locale_t{};
    locale_t previous_ = locale_t{};
};

}  // namespace platform
