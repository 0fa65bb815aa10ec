#include "app/settings.h"

#include <stdexcept>

#include "app/fixed_names.h"
#include "app/operator_texts.h"
#include "platform/profile_file.h"

namespace app {

std::string SettingsFileName(std::string_view program_directory) {
    return std::string(program_directory) + std::string(names::kSettingsFile);
}

// Each call opens the file anew, so that the program never works on a stale copy.
std::string ReadSetting(std::string_view program_directory, std::string_view section,
                        std::string_view key, std::string_view default_value) {
    const platform::ProfileFile file(SettingsFileName(program_directory));
    return file.ReadString(section, key, default_value);
}

void WriteSetting(std::string_view program_directory, std::string_view section,
                  std::string_view key, std::string_view value) {
    const platform::ProfileFile file(SettingsFileName(program_directory));
    if (!file.WriteString(section, key, value)) {
        throw std::runtime_error(std::string(texts::kUnableToWrite) + file.FileName());
    }
}

}  // namespace app
