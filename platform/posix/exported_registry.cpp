/*
 * Each open chains three steps, opening the file, reading it whole and searching its bytes for the
 * key; the first that yields nothing makes the result null.
 */
#include "platform/posix/exported_registry.h"

#include <fcntl.h>

#include <optional>

#include "platform/posix/file_descriptor.h"
#include "platform/text/registry_export.h"

namespace platform {

std::unique_ptr<RegistryKey> ExportedRegistry::OpenLocalMachineKey(std::string_view path) const {
    const std::optional<posix::RegularFile> file = posix::OpenRegularFile(export_file_, O_RDONLY);
    const std::optional<std::string> bytes = file ? posix::ReadWhole(*file) : std::nullopt;
    return bytes ? FindExportedKey(*bytes, path) : nullptr;
}

}  // namespace platform
