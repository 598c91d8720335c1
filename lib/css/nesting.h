#pragma once
// Lowering of CSS Nesting: nested style rules become top-level rules with combined selectors, and
// conditional at-rules nested in style rules are hoisted out, holding rules with the parent's selector.

#include <cstddef>

#include "lib/css/ast.h"

namespace vantle::css {

// Combined selectors may hold at most this many components: each "&" copies the whole parent, so
// without a bound a few levels of "& &" would grow them exponentially.
inline constexpr std::size_t kMaxResolvedSelectorSize = 1 << 16;

// After this, no style rule holds rules and no selector holds "&" (at top level it becomes :scope).
// Throws ParseFailure ("Overflowed the maximum nesting depth") when a combined selector list would
// exceed kMaxResolvedSelectorSize.
void lower_nesting(StyleSheet& sheet);

// `nested` with every "&" replaced by `parent` (a relative selector first gets "& " or "&" in front).
Selector resolve_nested_selector(const Selector& nested, const SelectorList& parent);

}  // namespace vantle::css
