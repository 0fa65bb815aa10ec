#pragma once

#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace app {

// The installation's settings file, settings.ini in the program folder, and the questions the
// program asks of it. Every question reads the file anew and every change is written at once:
// nothing of the file is kept, so the program never works on a stale copy.
class Settings {
  public:
    // `program_directory` ends in a separator.
    explicit Settings(std::string program_directory);

    const std::string& FileName() const { return file_.FileName(); }
    // Whether the file is there. Only a regular file counts, and on systems without the profile
    // functions only one of at most 16 MiB: a longer one is no settings file.
    bool Exists() const;

    // The folder that holds the database: DB_path, or when that is missing or empty the folder
    // "DB" beside the program, which is then stored as DB_path. A default that would not read
    // back as it is (a program folder whose name holds a line break, or one so long that the
    // read would cut it) is used without being stored: stored, it would make every later start
    // fail, and the next start computes the same default again. So is one that the client
    // library cannot be given (on Windows, a program folder whose name the ANSI code page cannot
    // hold): the connection then fails, and DB_path stays empty. A refused write raises
    // "Unable to write to <file>".
    std::string DatabaseFolder() const;
    // SYSDBA's password: DB_pass, also when empty; `default_password` when the key is missing or
    // the file cannot be read.
    std::string Password(std::string_view default_password) const;
    // Empties DB_path, so that the next start takes the default folder again. A refused write
    // raises "Unable to write to <file>".
    void ForgetDatabaseFolder() const;

  private:
    std::string Read(std::string_view key, std::string_view default_value) const;
    void Write(std::string_view key, std::string_view value) const;

    std::string program_directory_;
    platform::ProfileFile file_;
};

}  // namespace app
