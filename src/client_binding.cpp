/*
 * Matches a reference against a list of bindings, by symbol index when it is resolved and
 * otherwise by name.
 */
#include "src/client_binding.h"

#include <algorithm>

namespace vantle {

bool names_client_binding(const js::ScopeAnalysis& scope, std::optional<js::SymbolIndex> resolved,
                          std::string_view name, std::span<const js::SymbolIndex> bindings) {
  // This answer is final, so a local variable that shadows an import's name does not match.
  if (resolved) return std::find(bindings.begin(), bindings.end(), *resolved) != bindings.end();
  return std::any_of(bindings.begin(), bindings.end(), [&](js::SymbolIndex binding) {
    const js::Symbol& symbol = scope.symbol(binding);
    return (symbol.flags & js::kSymbolTypeOnlyImport) != 0 && symbol.name == name;
  });
}

}  // namespace vantle
