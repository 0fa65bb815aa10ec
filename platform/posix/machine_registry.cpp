#include "platform/posix/exported_registry.h"

namespace platform {

// This system has no registry: the export file chosen at build time stands in for it.
std::unique_ptr<Registry> MachineRegistry() {
    return std::make_unique<ExportedRegistry>(VORTALON_REGISTRY_FILE);
}

}  // namespace platform
