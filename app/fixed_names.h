#pragma once

// The fixed names the world outside the program sees: files, settings keys, the registry key,
// the sender names in error texts and the SQL. They are observable output, byte for byte as
// installations and their tools know them: never tidy them.

#include <array>
#include <string_view>

namespace app::names {

// The Firebird client library: its file beside the program and under the server's instance
// directory, and the places in the instance directory itself where newer servers keep it
// (Firebird 3 and later on Windows).
#ifdef _WIN32
inline constexpr std::string_view kClientLibrary = "fbclient.dll";
inline constexpr std::string_view kInstanceClientLibrary = "\\bin\\fbclient.dll";
inline constexpr std::array<std::string_view, 1> kInstanceFolderClientLibraries = {
    "\\fbclient.dll"};
#else
inline constexpr std::string_view kClientLibrary = "libfbclient.so.2";
inline constexpr std::string_view kInstanceClientLibrary = "/lib/libfbclient.so.2";
inline constexpr std::array<std::string_view, 0> kInstanceFolderClientLibraries = {};
// The environment variable that names the Firebird instance folder, as Firebird's own tools take
// it: its kInstanceClientLibrary is the third place, before the loader's own search for
// kClientLibrary.
inline constexpr std::string_view kFirebirdFolderVariable = "FIREBIRD";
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

// The fill pass's statements.
inline constexpr std::string_view kCountQuery = "SELECT count(uid) FROM fb_key where id is null";
inline constexpr std::string_view kRowSelection = "SELECT inhex,acky FROM fb_key WHERE id is null";
inline constexpr std::string_view kUpdateStatement =
    "UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex";

}  // namespace app::names
