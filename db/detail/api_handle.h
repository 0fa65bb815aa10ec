#pragma once

namespace db::detail {

// The client library's handle type (FB_API_HANDLE of ibase.h): a 32-bit number in 64-bit
// processes, a pointer otherwise. Declared here so that the public headers need no ibase.h;
// client_api.h checks that both agree.
#if defined(_LP64) || defined(__LP64__) || defined(__arch64__) || defined(_WIN64)
using ApiHandle = unsigned int;
#else
using ApiHandle = void*;
#endif

}  // namespace db::detail
