#pragma once

#include <optional>
#include <string_view>

#include "lib/css/ast.h"
#include "lib/css/targets.h"

namespace vantle::css {

// Rewrites selectors in place for targets that lack :lang() with a list (into :is() of single
// :lang()s) or :dir() (into :lang() of the right-to-left scripts); inside :is(), :not() and the other
// selector arguments too.
void lower_selectors(SelectorList& selectors, const std::optional<BrowserTargets>& targets);

// Whether a selector uses a pseudo-class (at any depth).
bool uses_pseudo_class(const Selector& selector, std::string_view name);

// Whether a selector uses :autofill (at any depth).
bool uses_autofill(const Selector& selector);

// The selector with every :autofill written as :-webkit-autofill.
Selector webkit_autofill(Selector selector);

}  // namespace vantle::css
