/*
 * Loads a library on the first request for its name and answers later requests from a map, so the
 * returned pointer stays valid until the process ends.
 */
#include "platform/shared_library.h"

#include <map>

namespace platform {

const SharedLibrary* SharedLibrary::Load(const std::string& name) {
    // Never destroyed, like the libraries it lists.
    static auto* const loaded = new std::map<std::string, const SharedLibrary*>;
    if (const auto found = loaded->find(name); found != loaded->end()) {
        return found->second;
    }
    void* module = OpenModule(name);
    if (module == nullptr) {
        return nullptr;
    }
    const auto* library = new SharedLibrary(module);
    // Two spellings of one file get separate entries.
    loaded->emplace(name, library);
    return library;
}

}  // namespace platform
