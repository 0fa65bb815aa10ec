#pragma once

// What the operator reads: the program's captions and messages, byte for byte as installations
// know them.

#include <string_view>

namespace app::texts {

// The application title: the task-bar text, and the caption of message boxes that bring none of
// their own.
inline constexpr std::string_view kApplicationTitle = "Ворталон - SQL";

// The main window's caption.
inline constexpr std::string_view kWindowCaption = "Ворталон - Trelvik_3";

// The start-up sequence's error box: its caption and messages.
inline constexpr std::string_view kErrorCaption = "Ошибка";
inline constexpr std::string_view kNoSettingsFile =
    "Файл настроек не найден. Приложение будет закрыто.";
inline constexpr std::string_view kCannotConnect =
    "Невозможно соединиться с базой данных. Приложение будет закрыто.";
#ifdef _WIN32
inline constexpr std::string_view kNoClientLibrary =
    "Библиотека fbclient.dll не найдена. Приложение будет закрыто.";
#else
inline constexpr std::string_view kNoClientLibrary =
    "Библиотека libfbclient.so.2 не найдена. Приложение будет закрыто.";
#endif

// The errors of a settings write the file refuses, followed by the file's path, and of a
// registry value that holds no text, followed by the value's name and "'".
inline constexpr std::string_view kUnableToWrite = "Unable to write to ";
inline constexpr std::string_view kInvalidDataType = "Invalid data type for '";

// The fill pass's final message.
inline constexpr std::string_view kDone = "Выполнено!";

}  // namespace app::texts
