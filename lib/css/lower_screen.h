#pragma once
// A cheap first look at each declaration before the target pass rewrites value texts: most declarations
// need nothing for the targets, and telling so from the parsed tokens spares writing them out.

#include <cstdint>

#include "lib/css/ast.h"
#include "lib/css/compat.h"

namespace vantle::css {

// What the target pass must do for one declaration.
enum class LoweringNeed : std::uint8_t {
  Nothing,   // it is written back as it is, whatever the rest of its block holds
  OnTokens,  // at most copies under the prefixes some target needs (a property prefixed whatever its
             // value), sRGB fallbacks of its wide-gamut colours, or (a vendor-prefixed property) none
             // of it where the standard property stands for it
  OnText,    // anything else the pass over value texts does
};

// Tells the need from the property and the tokens. `wide_colors` as for lower_declarations.
LoweringNeed lowering_need(const Declaration& declaration, const TargetDecisions& decisions,
                           bool wide_colors);

}  // namespace vantle::css
