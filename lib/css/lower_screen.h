#pragma once
// A cheap first look at each declaration before the target pass rewrites value texts: most declarations
// need nothing for the targets, and telling so from the parsed tokens spares writing them out.

#include "lib/css/ast.h"
#include "lib/css/compat.h"

namespace vantle::css {

// Whether the target pass may rewrite the declaration; false only where it is written back as it is,
// whatever the rest of its block holds (the rest may still look at it). `wide_colors` as for lower_block.
bool needs_lowering(const Declaration& declaration, const TargetDecisions& decisions, bool wide_colors);

}  // namespace vantle::css
