#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "lib/js/scope.h"

namespace vantle {

// Whether a reference named `name`, which the scope analysis resolved to `resolved`, names one of
// `bindings` (imports of the client package). A value reference never resolves to an `import type`
// binding, yet such an import counts like a value import: a reference left unresolved is taken to name
// the type-only import of its own name, the only binding that could have hidden from it.
bool names_client_binding(const js::ScopeAnalysis& scope, std::optional<js::SymbolIndex> resolved,
                          std::string_view name, std::span<const js::SymbolIndex> bindings);

}  // namespace vantle
