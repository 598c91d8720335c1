#pragma once

#include <optional>

#include "lib/css/ast.h"
#include "lib/css/targets.h"

namespace vantle::css {

// Applies to a parsed (and nesting-lowered) style sheet, in place, everything the browser targets
// decide: vendor prefixes added and removed, colour fallbacks, light-dark(), two-keyword display,
// :lang() lists, :dir() and :autofill, and prefixed @keyframes that no target needs. Without targets
// the sheet is left as it is. Runs between parsing and printing.
void lower_for_targets(StyleSheet& sheet, const std::optional<BrowserTargets>& targets);

}  // namespace vantle::css
