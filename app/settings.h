#pragma once

#include <string>
#include <string_view>

namespace app {

// The program's settings file: "settings.ini" in the program directory (which ends in a
// separator).
std::string SettingsFileName(std::string_view program_directory);

// One value of the settings file, or `default_value` when the key, its section or a readable
// file is missing. Never fails.
std::string ReadSetting(std::string_view program_directory, std::string_view section,
                        std::string_view key, std::string_view default_value);

// Writes one value of the settings file, creating the section and the key when missing. Raises
// "Unable to write to <file>" when the file may not be written.
void WriteSetting(std::string_view program_directory, std::string_view section,
                  std::string_view key, std::string_view value);

}  // namespace app
