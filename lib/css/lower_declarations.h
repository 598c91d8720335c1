#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/css/compat.h"
#include "lib/css/targets.h"

namespace vantle::css {

// One declaration as the target pass sees it: the property name as written and the value text.
struct DeclarationText {
  std::string name;
  std::string value;
  bool important = false;
  bool operator==(const DeclarationText&) const = default;
};

// Declarations that only apply under a condition ("@supports (color: lab(0% 0 0))", "@media
// (prefers-color-scheme: dark)"); printed after the rule as a conditional rule with the same selector.
struct ConditionalDeclarations {
  std::string condition;
  std::vector<DeclarationText> declarations;
  bool operator==(const ConditionalDeclarations&) const = default;
};

struct LoweredDeclarations {
  std::vector<DeclarationText> declarations;
  // Per declaration: the position in the block of the declaration it was written for (SIZE_MAX for
  // none), so that a caller holding the block's tokens finds the unchanged ones without a search.
  std::vector<std::size_t> origins;
  std::vector<ConditionalDeclarations> conditional;
};

// Rewrites the declarations of one block for the browser targets: adds the vendor-prefixed copies
// that some target needs and removes prefixed copies that none needs when the standard form is
// present; gives wide-gamut colours an sRGB fallback; lowers light-dark(), color-scheme and
// two-keyword display values. Without targets the declarations come back unchanged. `wide_colors`
// false: the block stands where wide-gamut colours are known to work (inside an @supports test for
// one), so colours are left as written.
LoweredDeclarations lower_declarations(std::span<const DeclarationText> block,
                                       const std::optional<BrowserTargets>& targets, bool wide_colors = true);

// The same with the targets' decisions already looked up (once per compile).
LoweredDeclarations lower_declarations(std::span<const DeclarationText> block,
                                       const std::optional<BrowserTargets>& targets,
                                       const TargetDecisions& decisions, bool wide_colors);

}  // namespace vantle::css
