/*
 * Answers questions about the database folder and password from one section of the settings file.
 * All value access passes through Read and Write, and Write turns a refused write into an
 * exception. DatabaseFolder may store its default, which ForgetDatabaseFolder empties again.
 */
#include "app/settings.h"

#include <stdexcept>

#include "app/fixed_names.h"
#include "app/operator_texts.h"
#include "platform/text/system_text.h"

namespace app {

// file_ is built from the member, as the parameter has been moved from; program_directory_ must
// therefore stay declared before it.
Settings::Settings(std::string program_directory)
    : program_directory_(std::move(program_directory)),
      file_(program_directory_ + std::string(names::kSettingsFile)) {}

bool Settings::Exists() const {
    return file_.Exists();
}

std::string Settings::DatabaseFolder() const {
    std::string folder = Read(names::kDatabasePathKey, "");
    if (folder.empty()) {
        folder = program_directory_ + std::string(names::kDefaultDatabaseDirectory);
        if (platform::ProfileFile::ReadsBackUnchanged(folder) &&
            platform::text::ToSystemTextExactly(folder)) {
            Write(names::kDatabasePathKey, folder);
        }
    }
    return folder;
}

std::string Settings::Password(std::string_view default_password) const {
    return Read(names::kPasswordKey, default_password);
}

void Settings::ForgetDatabaseFolder() const {
    // The key stays with an empty value, which DatabaseFolder treats like a missing one.
    Write(names::kDatabasePathKey, "");
}

std::string Settings::Read(std::string_view key, std::string_view default_value) const {
    return file_.ReadString(names::kSettingsSection, key, default_value);
}

void Settings::Write(std::string_view key, std::string_view value) const {
    if (!file_.WriteString(names::kSettingsSection, key, value)) {
        throw std::runtime_error(std::string(texts::kUnableToWrite) + FileName());
    }
}

}  // namespace app
