#include "db/components.h"

#include <string>

namespace db {
namespace {

std::string Owned(std::string_view owner, std::string_view name) {
    return owner.empty() ? std::string(name) : std::string(owner) + "." + std::string(name);
}

}  // namespace

// pFIBQuery13 is given pFIBTransaction2 before that is created, as in the window: it only keeps
// the reference until its first execution.
Components::Components(std::string_view owner_name)
    : pFIBDatabase12(Owned(owner_name, "pFIBDatabase12")),
      pFibErrorHandler1(Owned(owner_name, "pFibErrorHandler1"),
                        [this] { pFIBDatabase12.MarkClosed(); }),
      pFIBQuery13(pFIBDatabase12, pFIBTransaction2, Owned(owner_name, "pFIBQuery13")),
      pFIBTransaction1(pFIBDatabase12, Owned(owner_name, "pFIBTransaction1")),
      ds(pFIBDatabase12, pFIBTransaction1, Owned(owner_name, "ds")),
      pFIBTransaction2(pFIBDatabase12, Owned(owner_name, "pFIBTransaction2")) {
    pFIBDatabase12.SetErrorHandler(&pFibErrorHandler1);
}

}  // namespace db
