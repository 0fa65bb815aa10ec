#pragma once

// The texts the program's users and peers see, byte for byte as installations know them.

#include <array>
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

// The errors of a settings write the file refuses, followed by the file's path, and of a
// registry value that holds no text, followed by the value's name and "'".
inline constexpr std::string_view kUnableToWrite = "Unable to write to ";
inline constexpr std::string_view kInvalidDataType = "Invalid data type for '";

// The Firebird client library: its file beside the program and under the server's instance
// directory, the places in the instance directory itself where newer servers keep it (Firebird 3
// and later on Windows), and the error box's message when there is none.
#ifdef _WIN32
inline constexpr std::string_view kClientLibrary = "fbclient.dll";
inline constexpr std::string_view kInstanceClientLibrary = "\\bin\\fbclient.dll";
inline constexpr std::array<std::string_view, 1> kInstanceFolderClientLibraries = {
    "\\fbclient.dll"};
inline constexpr std::string_view kNoClientLibrary =
    "Библиотека fbclient.dll не найдена. Приложение будет закрыто.";
#else
inline constexpr std::string_view kClientLibrary = "libfbclient.so.2";
inline constexpr std::string_view kInstanceClientLibrary = "/lib/libfbclient.so.2";
inline constexpr std::array<std::string_view, 0> kInstanceFolderClientLibraries = {};
inline constexpr std::string_view kNoClientLibrary =
    "Библиотека libfbclient.so.2 не найдена. Приложение будет закрыто.";
#endif

// The settings file beside the program, its section and its keys.
inline constexpr std::string_view kSettingsFile = "settings.ini";
inline constexpr std::string_view kSettingsSection = "main";
inline constexpr std::string_view kDatabasePathKey = "DB_path";
inline constexpr std::string_view kPasswordKey = "DB_pass";

// The registry key and value that name the Firebird server's instance directory.
inline constexpr std::string_view kInstancesKey =
    "\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
inline constexpr std::string_view kDefaultInstance = "DefaultInstance";

// The database: the default folder beside the program, its file, and the user it is opened as.
inline constexpr std::string_view kDefaultDatabaseDirectory = "DB";
inline constexpr std::string_view kDatabaseFile = "CBASE.FDB";
inline constexpr std::string_view kDatabaseUser = "SYSDBA";

// The sender names that the database objects' errors carry.
inline constexpr std::string_view kConnectionName = "Form1.pFIBDatabase12";
inline constexpr std::string_view kReadTransactionName = "Form1.pFIBTransaction1";
inline constexpr std::string_view kWriteTransactionName = "Form1.pFIBTransaction2";
inline constexpr std::string_view kCursorName = "Form1.ds";
inline constexpr std::string_view kUpdateName = "Form1.pFIBQuery13";

// The fill pass's statements and its final message.
inline constexpr std::string_view kCountQuery = "SELECT count(uid) FROM fb_key where id is null";
inline constexpr std::string_view kRowSelection = "SELECT inhex,acky FROM fb_key WHERE id is null";
inline constexpr std::string_view kUpdateStatement =
    "UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex";
inline constexpr std::string_view kDone = "Выполнено!";

}  // namespace app::texts
