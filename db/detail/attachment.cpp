/*
 * Gives the shared connection state its constructor and destructor, both defaulted.
 */
#include "db/detail/attachment.h"

#include "db/detail/client_api.h"

namespace db::detail {

Attachment::Attachment() = default;

Attachment::~Attachment() = default;

}  // namespace db::detail
