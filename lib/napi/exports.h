#pragma once

#include <node_api.h>

#include <string_view>

#include "lib/napi/host_error.h"

namespace vantle::napi {

// Makes the value of one export for the environment that loads the module.
using ExportCreator = HostResult<napi_value> (*)(napi_env env);

// Queues an export; called by static initialisers while the module loads, before any environment
// registers it. The name may carry its terminating NUL.
void register_export(std::string_view name_with_nul, ExportCreator creator);

// Creates every queued export, in the order they were queued, and sets it on `exports`. A failed
// export is thrown to the host and left out; the others are still set.
void register_exports(napi_env env, napi_value exports);

}  // namespace vantle::napi
