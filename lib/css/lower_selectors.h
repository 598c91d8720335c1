#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "lib/css/ast.h"
#include "lib/css/compat.h"
#include "lib/css/targets.h"

namespace vantle::css {

// Rewrites selectors in place for targets that lack :lang() with a list (into :is() of single
// :lang()s) or :dir() (into :lang() of the right-to-left scripts); inside :is(), :not() and the other
// selector arguments too.
void lower_selectors(SelectorList& selectors, const TargetDecisions& decisions);

// Whether some target would drop a selector: it uses a pseudo-class or pseudo-element that a target
// lacks, is unknown or vendor-prefixed (the arguments of :is() and :where() are forgiving and do not
// count). Never without targets.
bool lacks_selector_support(const Selector& selector, const TargetDecisions& decisions);

// The specificity of a selector as (ids, classes, types), packed for comparison.
std::uint32_t specificity(const Selector& selector);

bool has_pseudo_element(const Selector& selector);

// Whether a selector uses :autofill (at any depth).
bool uses_autofill(const Selector& selector);

// The selector with every :autofill written as :-webkit-autofill.
Selector webkit_autofill(Selector selector);

}  // namespace vantle::css
